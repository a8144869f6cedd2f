// The shell's message bridge, as its document-start script provides it.
// In a plain browser there is none: the interface warns once and runs
// without the native operations.

export interface ShellBridge {
  readonly windowLabel: string;
  readonly windowLabels: readonly string[];
  listenCloseRequested(label: string, handler: () => void): Promise<() => void>;
  closeWindow(label: string): Promise<void>;
  openUrl(url: string): Promise<void>;
}

declare global {
  interface Window {
    __TIZAVEL__?: ShellBridge;
  }
}

export const shellBridge = (): ShellBridge | undefined => window.__TIZAVEL__;

let warned = false;
function warnNoBridge(): void {
  if (warned) return;
  warned = true;
  console.warn('No native shell bridge: running without window metadata, close flow or system browser');
}

/** The label of the window showing this document ("main" when no shell tells). */
export function resolveWindowLabel(): string {
  const bridge = shellBridge();
  if (bridge?.windowLabel) return bridge.windowLabel;
  warnNoBridge();
  return 'main';
}

/** Opens an address with the system's default handler; rejects when refused. */
export async function openWithSystem(url: string): Promise<void> {
  const bridge = shellBridge();
  if (!bridge) {
    warnNoBridge();
    throw new Error('no native shell to open the address');
  }
  await bridge.openUrl(url);
}
