// Responsiveness of the administration screens with large data, printed and
// never asserted: the user screen with 10,000 accounts and the activity log
// with 50,000 entries, in Debian's chromium against the built interface.
//
//   npx vite-node bench/admin-screens.ts [build-dir]
//
// The accounts come from the server's own bench seeding (--seed bench-users);
// the server has no way to seed a long activity log, so the log's reply
// (GET /users/log/{id}/) is answered in the browser with 50,000 synthetic
// entries of the server's shape; everything else goes to the real server.
//
// Environment: TIZAVEL_BENCH_ACCOUNTS (default 10000), TIZAVEL_BENCH_LOG (default 50000).
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import type { Page, Route } from 'playwright-core';
import { launchBrowser, newPage } from '../e2e/support/browser';
import { freePort } from '../e2e/support/ports';
import { buildInterfaceFor } from '../e2e/support/buildInterface';
import { serveFolder } from '../e2e/support/staticServer';
import { repoRoot } from '../e2e/support/env';

const accounts = Number(process.env.TIZAVEL_BENCH_ACCOUNTS ?? 10_000);
const logLength = Number(process.env.TIZAVEL_BENCH_LOG ?? 50_000);
const buildDir = path.resolve(process.argv[2] ?? path.join(repoRoot, 'build'));
const exe = path.join(buildDir, 'server/tizavel-server');
const ADMIN = { username: 'benchadmin', password: 'clave-de-bench-1' };

async function main() {
  const work = await fs.mkdtemp(path.join(os.tmpdir(), 'tizavel-admin-bench-'));
  const apiPort = await freePort();
  const dist = path.join(work, 'ui');
  console.log(`== Building the interface for the API on port ${apiPort}`);
  buildInterfaceFor(apiPort, dist);
  const ui = await serveFolder(dist);

  console.log(`== Seeding ${accounts} accounts`);
  const data = path.join(work, 'data');
  execFileSync(exe, ['create-user', '--data', data, '--username', ADMIN.username, '--email', 'benchadmin@bench.tizavel.test', '--staff'], {
    input: `${ADMIN.password}\n`,
  });
  const server = spawn(
    exe,
    ['--data', data, '--listen', `127.0.0.1:${apiPort}`, '--cors-origin', ui.origin, '--seed', 'bench-users', String(accounts), '--access-log', 'off'],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  await new Promise<void>((resolve, reject) => {
    let out = '';
    server.stdout!.on('data', (d) => {
      out += d;
      if (/listening on /.test(out)) resolve();
    });
    server.once('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
  const api = `http://127.0.0.1:${apiPort}`;
  const browser = await launchBrowser();
  try {
    const login = await fetch(`${api}/users/login/`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(ADMIN),
    });
    const session = (await login.json()) as { access: string; refresh: string };
    if (!login.ok || !session.access) throw new Error(`sign-in of ${ADMIN.username} failed: ${login.status} ${JSON.stringify(session)}`);
    const { access, refresh } = session;

    const { page } = await newPage(browser, { width: 1440, height: 900 });
    // The session is in storage before the interface starts, as after a sign-in.
    await page.addInitScript(
      ([a, r]) => {
        if (sessionStorage.getItem('bench-session')) return;
        sessionStorage.setItem('bench-session', '1');
        localStorage.setItem('auth', JSON.stringify({ state: { access: a, refresh: r, isAuth: true }, version: 0 }));
      },
      [access, refresh],
    );
    await page.goto(`${ui.origin}/#/admin/politica/privacidad`);
    await page.getByRole('heading', { name: 'Política de privacidad' }).waitFor().catch(async (error) => {
      console.error(`the policy list did not show at ${page.url()}:\n${await page.evaluate(() => document.body.innerText.slice(0, 1000))}`);
      throw error;
    });
    await watchLongTasks(page);

    console.log(`\n== User administration, ${accounts} accounts (+1 administrator)`);
    const total = accounts + 1;
    await measure(page, 'navigation to the rows (first visit: chunk, two lists, first paint)', () => {
      location.hash = '#/admin/users';
    }, `firstCell() === "${total}" && fullRows()`);
    await measure(page, 'opening the date dialog', `button('Buscar por fecha').click()`, 'dialogOpen()');
    const yearAgo = new Date(Date.now() - 365 * 86400_000);
    const iso = `${yearAgo.getFullYear()}-${String(yearAgo.getMonth() + 1).padStart(2, '0')}-${String(yearAgo.getDate()).padStart(2, '0')}`;
    // Walk the second calendar ("Buscar hasta") back twelve months.
    await page.evaluate(`(() => { ${HELPERS} for (let i = 0; i < 12; i++) buttons('Previous month')[1].click(); })()`);
    await measure(page, `choosing ${iso} as "Buscar hasta" to the updated table`, `[...document.querySelectorAll('time[datetime="${iso}"]')].at(-1).closest('button').click()`, `firstCell() !== "${total}" && fullRows()`);
    await measure(page, 'the cross (dates emptied) to the full table again', `button('Close modal').click()`, `firstCell() === "${total}" && !dialogOpen()`);
    await measure(page, 'a search term (including the box\'s 700 ms delay) to the updated table', `(() => {
      const box = document.querySelector('#search-navbar');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(box, 'garc');
      box.dispatchEvent(new Event('input', { bubbles: true }));
    })()`, `firstCell() !== "${total}" && fullRows()`);
    await measure(page, 'clearing the term to the full table', `(() => {
      const box = document.querySelector('#search-navbar');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(box, '');
      box.dispatchEvent(new Event('input', { bubbles: true }));
    })()`, `firstCell() === "${total}"`);
    await measure(page, 'scrolling to the end of the table', 'window.scrollTo(0, document.body.scrollHeight)', 'lastCell() === "1"');
    console.log(`   rows in the document while 10,000 are listed: ${await rowCount(page)}`);

    console.log(`\n== Activity log, ${logLength} entries`);
    const userId = await page.evaluate(
      async ([origin, token]) => {
        const res = await fetch(`${origin}/users/super_search_users/?query=alumno0000001&desde=&hasta=&pk=`, {
          headers: { Authorization: `Bearer ${token}` },
        });
        return ((await res.json()) as { users: Array<{ id: number }> }).users[0].id;
      },
      [api, access],
    );
    const entries = syntheticLog(logLength);
    const body = JSON.stringify(entries);
    console.log(`   reply: ${(body.length / 1e6).toFixed(1)} MB`);
    const answerLog = logAnswer(body, ui.origin);
    await page.route(`${api}/users/log/*/`, answerLog);
    await measure(page, 'navigation to the rows', `location.hash = '#/admin/log/${userId}/no/token/alumno0000001/0'`, 'logRows() > 0');
    await measure(page, 'opening the category filter', `button('Filtrar por categoría').click()`, 'dialogOpen()');
    await page.evaluate(() => {
      const boxes = [...document.querySelectorAll('input[type=checkbox]')] as HTMLInputElement[];
      boxes.find((b) => b.getAttribute('aria-label') === 'El usuario cerro sesión')!.click();
    });
    await measure(page, 'applying "El usuario cerro sesión" to the filtered table', `document.querySelector('[aria-label="FILTRAR POR CATEGORIA"] button').click()`, 'logRows() > 0 && !dialogOpen()');
    await measure(page, 'ticking a row', `document.querySelector('tr[data-log-entry] input').click()`, `document.querySelector('tr[data-log-entry] input').checked`);
    await measure(page, 'scrolling to the end of the log', 'window.scrollTo(0, document.body.scrollHeight)', 'logRows() > 0');

    console.log(`\n== Print view of all ${logLength} entries`);
    const printPage = (await newPage(browser, { width: 1440, height: 900 })).page;
    await printPage.addInitScript(() => {
      (window as unknown as { print: () => void }).print = () => {
        (window as unknown as { __printedAt: number }).__printedAt = performance.now();
      };
    });
    await printPage.route(`${api}/users/log/*/`, answerLog);
    const ids = entries.map((e) => e.id).join(',');
    const started = Date.now();
    await printPage.goto(`${ui.origin}/#/admin/log/${userId}/si/${access}/alumno0000001/${ids}/`);
    await printPage.waitForFunction(() => (window as unknown as { __printedAt?: number }).__printedAt !== undefined, null, { timeout: 120_000 });
    const shown = await printPage.evaluate(() => document.querySelectorAll('[data-print-layout] tr[data-log-entry]').length);
    console.log(`   address to print dialog: ${Date.now() - started} ms (includes the 1000 ms delay), ${shown} rows, address ${(ids.length / 1e3).toFixed(0)} kB`);
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    await ui.close();
    await fs.rm(work, { recursive: true, force: true });
  }
}

/** Answers the log request (and its CORS preflight) as the server would, with the synthetic log. */
function logAnswer(body: string, origin: string) {
  const cors = {
    'Access-Control-Allow-Origin': origin,
    'Access-Control-Allow-Credentials': 'true',
    'Access-Control-Allow-Headers': 'Authorization, Content-Type',
    'Access-Control-Allow-Methods': 'GET, OPTIONS',
  };
  return (route: Route) =>
    route.request().method() === 'OPTIONS'
      ? route.fulfill({ status: 204, headers: cors })
      : route.fulfill({ status: 200, contentType: 'application/json', body, headers: cors });
}

function syntheticLog(n: number) {
  const kinds = [
    'El usuario inicio sesión en la PC',
    'El usuario alumno0000001 vio el video Introducción del curso Curso de prueba 1',
    'El usuario cerro sesión',
    'El usuario solicitó actualizar su contraseña',
    'El usuario actualizó su contraseña',
  ];
  const start = Date.UTC(2023, 0, 1);
  return Array.from({ length: n }, (_, i) => ({
    id: i + 1,
    date: new Date(start + i * 60_000).toISOString(),
    data: kinds[i % 7 === 0 ? 2 : i % 5],
  }));
}

/** Records the longest main-thread task between two marks. */
async function watchLongTasks(page: Page) {
  await page.evaluate(() => {
    const w = window as unknown as { __longest: number };
    w.__longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) w.__longest = Math.max(w.__longest, e.duration);
    }).observe({ type: 'longtask', buffered: false });
  });
}

const HELPERS = `
  const firstCell = () => document.querySelector('tr[data-user-row] td')?.textContent?.trim() ?? '';
  const lastCell = () => [...document.querySelectorAll('tr[data-user-row]')].at(-1)?.querySelector('td')?.textContent?.trim() ?? '';
  const fullRows = () => (document.querySelector('tr[data-user-row]')?.children.length ?? 0) === 8;
  const logRows = () => document.querySelectorAll('tr[data-log-entry]').length;
  const dialogOpen = () => document.querySelector('[role="dialog"]') !== null;
  const buttons = (text) => [...document.querySelectorAll('button')].filter((b) => b.textContent.trim() === text);
  const button = (text) => buttons(text)[0];
`;

/**
 * Runs an action in the page and waits, frame by frame, until a condition
 * holds and the next frame has been painted; prints the elapsed time and the
 * longest main-thread task meanwhile (how long the window could not answer).
 */
async function measure(page: Page, label: string, action: string | (() => void | Promise<void>), condition: string) {
  const actionText = typeof action === 'string' ? action : `(${action.toString()})()`;
  const result = await page.evaluate(`(async () => {
    ${HELPERS}
    window.__longest = 0;
    const t0 = performance.now();
    await (async () => { ${actionText}; })();
    const deadline = t0 + 120000;
    while (!(${condition})) {
      if (performance.now() > deadline) throw new Error('timed out: ${label.replace(/'/g, "\\'")}');
      await new Promise((r) => requestAnimationFrame(r));
    }
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
    return { ms: performance.now() - t0, longest: window.__longest };
  })()`);
  const { ms, longest } = result as { ms: number; longest: number };
  console.log(`   ${label}: ${ms.toFixed(0)} ms (longest blocked stretch ${longest.toFixed(0)} ms)`);
}

async function rowCount(page: Page): Promise<number> {
  return page.evaluate(() => document.querySelectorAll('tr[data-user-row]').length);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
