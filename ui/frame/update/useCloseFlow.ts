import { useEffect, useState } from 'react';
import { useMutation } from '@tanstack/react-query';
import { shellBridge } from '../bridge';
import { logoutUser } from '../../api/session';

export const CLOSE_DELAY_MS = 1000;

/**
 * Turns the window's close request into a server-side logout and a close one
 * second later. Returns whether closing has begun (it never ends).
 */
export function useCloseFlow(windowLabel: string): boolean {
  const [closing, setClosing] = useState(false);
  const logout = useMutation(logoutUser);

  useEffect(() => {
    const bridge = shellBridge();
    if (!bridge) return;
    let unlisten: (() => void) | undefined;
    let disposed = false;
    const timers: number[] = [];
    bridge
      .listenCloseRequested(windowLabel, () => {
        setClosing(true);
        timers.push(
          window.setTimeout(() => {
            bridge.closeWindow(windowLabel).catch((e: unknown) => console.error('closing the window failed', e));
          }, CLOSE_DELAY_MS),
        );
      })
      .then((stop) => {
        if (disposed) stop();
        else unlisten = stop;
      })
      .catch((e: unknown) => console.error('listening for close requests failed', e));
    return () => {
      disposed = true;
      unlisten?.();
      timers.forEach((t) => window.clearTimeout(t));
    };
  }, [windowLabel]);

  // Once, when closing begins; the outcome is ignored and nothing waits for it.
  const { mutate } = logout;
  useEffect(() => {
    if (closing) mutate();
  }, [closing, mutate]);

  return closing;
}
