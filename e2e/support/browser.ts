import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';

// Debian's chromium; without these flags it stalls on this closed network.
const FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: FLAGS, headless: true });
}

export async function newPage(browser: Browser, size = { width: 1100, height: 700 }): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ viewport: size });
  const page = await context.newPage();
  if (process.env.TIZAVEL_E2E_DEBUG) {
    page.on('console', (m) => console.log(`[console.${m.type()}] ${m.text()}`));
    page.on('response', (r) => console.log(`[${r.status()}] ${r.request().method()} ${r.url()}`));
    page.on('requestfailed', (r) => console.log(`[failed] ${r.method()} ${r.url()} ${r.failure()?.errorText}`));
  }
  return { context, page };
}
