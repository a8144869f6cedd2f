import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { act, render, screen } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { AppRoot } from './AppRoot';
import { authClient, publicClient } from './session/clients';
import { useSessionStore } from './session/sessionStore';
import type { ShellBridge } from './bridge';
import { fakeServer } from '../testing/fakeServer';
import { tokenExpiringIn } from '../testing/tokens';

function fakeBridge() {
  const handlers: Array<() => void> = [];
  const bridge: ShellBridge = {
    windowLabel: 'main',
    windowLabels: ['main'],
    listenCloseRequested: vi.fn(async (_label: string, handler: () => void) => {
      handlers.push(handler);
      return () => handlers.splice(handlers.indexOf(handler), 1);
    }),
    closeWindow: vi.fn(async () => {}),
    openUrl: vi.fn(async () => {}),
  };
  return { bridge, requestClose: () => handlers.forEach((h) => h()) };
}

let server: ReturnType<typeof fakeServer>;
const renderApp = () =>
  render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <AppRoot windowLabel="main" />
    </QueryClientProvider>,
  );

beforeEach(() => {
  server = fakeServer([publicClient, authClient], {
    'GET /users/get/update/1/': () => ({ status: 200, body: { version: 330 } }),
    'PUT /users/logout/': () => ({ status: 200, body: {} }),
  });
});
afterEach(() => {
  server.restore();
  delete window.__TIZAVEL__;
  useSessionStore.getState().logout();
  vi.useRealTimers();
});

describe('close flow', () => {
  test('a close request shows the closing screen, logs out without waiting and closes after 1000 ms', async () => {
    vi.useFakeTimers();
    useSessionStore.getState().setToken(tokenExpiringIn(3600), 'r');
    const { bridge, requestClose } = fakeBridge();
    window.__TIZAVEL__ = bridge;
    renderApp();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(bridge.listenCloseRequested).toHaveBeenCalledWith('main', expect.any(Function));

    act(() => requestClose());
    expect(screen.getByRole('status')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(10));
    expect(server.requests.filter((r) => r.method === 'PUT')).toHaveLength(1);

    await act(() => vi.advanceTimersByTimeAsync(989));
    expect(bridge.closeWindow).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(bridge.closeWindow).toHaveBeenCalledWith('main');
    // The local session survives the close.
    expect(useSessionStore.getState().isAuth).toBe(true);
  });

  test('without a shell the interface warns and runs without the close flow', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { resolveWindowLabel } = await import('./bridge');
    expect(resolveWindowLabel()).toBe('main');
    expect(resolveWindowLabel()).toBe('main');
    expect(warn).toHaveBeenCalledTimes(1);
    renderApp();
    await act(async () => {});
    expect(screen.queryByRole('status')).toBeNull();
  });
});

test('the context menu is suppressed everywhere', async () => {
  renderApp();
  const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
  document.body.dispatchEvent(event);
  expect(event.defaultPrevented).toBe(true);
});
