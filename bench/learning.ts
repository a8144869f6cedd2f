// Loading cost of the learning area, printed and never asserted, in Debian's
// chromium against the built interface and the real server with its demo data:
//
//  1. the time from pressing "Abrir PDF" until every page of the 30-page demo
//     document is shown, against a bare loop of the same pdf.js calls on the
//     same file in the same browser (first, cold run and the median of the
//     warm ones);
//  2. the JavaScript each route loads: the landing screen, the catalogue and
//     a course page (with the player's libraries), by chunk.
//
//   npx vite-node bench/learning.ts [build-dir]
//
// Environment: TIZAVEL_BENCH_RUNS (default 5 warm runs).
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import type { Browser, Page } from 'playwright-core';

const runs = Number(process.env.TIZAVEL_BENCH_RUNS ?? 5);
const here = path.dirname(new URL(import.meta.url).pathname);
const repoRoot = path.resolve(here, '..');
process.env.TIZAVEL_BUILD_DIR = path.resolve(process.argv[2] ?? process.env.TIZAVEL_BUILD_DIR ?? path.join(repoRoot, 'build'));

const SLOTS = ['pdf', 'pdf1', 'pdf2', 'pdf3', 'pdf4'] as const;
interface Episode {
  id: number;
  pdf?: string | null;
  pdf1?: string | null;
  pdf2?: string | null;
  pdf3?: string | null;
  pdf4?: string | null;
}
interface Course {
  id: number;
  episodios?: Array<{ id: number }> | null;
  crear_review_id: number;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x: number) => `${x.toFixed(0)} ms`;
const kb = (bytes: number) => `${(bytes / 1024).toFixed(1)} KiB`;

// The bare loop: pdf.js itself, the calls the viewer makes, nothing else.
const BARE_PAGE = `<!doctype html><meta charset="utf-8"><script type="module">
import * as pdfjs from './pdfjs/pdf.min.mjs';
pdfjs.GlobalWorkerOptions.workerSrc = './pdfjs/pdf.worker.min.mjs';
window.bareLoop = async (url) => {
  const t0 = performance.now();
  const doc = await pdfjs.getDocument({ url, isEvalSupported: false }).promise;
  const canvas = document.createElement('canvas');
  const pictures = [];
  for (let n = 1; n <= doc.numPages; n++) {
    const page = await doc.getPage(n);
    const viewport = page.getViewport({ scale: 2 });
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    await page.render({ canvas, viewport }).promise;
    pictures.push(canvas.toDataURL('image/png'));
  }
  const elapsed = performance.now() - t0;
  await doc.destroy();
  return { elapsed, pages: pictures.length };
};
window.bareReady = true;
</script>`;

/**
 * Presses a button of the page (found by its text) and waits, frame by frame,
 * until `pages` page pictures are there and decoded.
 */
function pressAndTimePages(page: Page, label: string, pages: number): Promise<number> {
  return page.evaluate(async ([text, expected]) => {
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent === text)!;
    const t0 = performance.now();
    button.click();
    for (;;) {
      await new Promise(requestAnimationFrame);
      const shown = [...document.querySelectorAll<HTMLImageElement>('img[alt="pdfImage"]')];
      if (shown.length === expected && shown.every((img) => img.complete && img.naturalWidth > 0)) break;
    }
    return performance.now() - t0;
  }, [label, pages] as const);
}

async function closeDocuments(page: Page) {
  await page.getByRole('button', { name: 'Close modal' }).click();
}

async function scriptsLoadedBy(browser: Browser, origin: string, route: string, session: string, ready: (p: Page) => Promise<unknown>) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
  await context.addInitScript((auth) => localStorage.setItem('auth', auth), session);
  const page = await context.newPage();
  const scripts = new Map<string, number>();
  page.on('response', async (res) => {
    if (res.request().resourceType() !== 'script' || !res.url().startsWith(origin)) return;
    const body = await res.body().catch(() => Buffer.alloc(0));
    scripts.set(new URL(res.url()).pathname, body.length);
  });
  await page.goto(`${origin}/#${route}`);
  await ready(page);
  await page.waitForTimeout(500);
  const gz = await Promise.all(
    [...scripts.keys()].map(async (p) => zlib.gzipSync(await fs.readFile(path.join(distDir, p))).length),
  );
  await context.close();
  return { scripts, raw: [...scripts.values()].reduce((a, b) => a + b, 0), gzip: gz.reduce((a, b) => a + b, 0) };
}

let distDir = '';

async function main() {
  const { freePort } = await import('../e2e/support/ports');
  const { serveFolder } = await import('../e2e/support/staticServer');
  const { launchBrowser } = await import('../e2e/support/browser');
  const work = await fs.mkdtemp(path.join(os.tmpdir(), 'tizavel-learning-bench-'));
  const apiPort = await freePort();
  distDir = path.join(work, 'ui');
  console.log(`== Building the interface for the API on port ${apiPort}`);
  const { buildInterfaceFor } = await import('../e2e/support/buildInterface');
  buildInterfaceFor(apiPort, distDir);
  // The bare loop runs on the same origin as the interface, from the installed package's own build.
  await fs.mkdir(path.join(distDir, 'bench/pdfjs'), { recursive: true });
  for (const file of ['pdf.min.mjs', 'pdf.worker.min.mjs']) {
    await fs.copyFile(path.join(repoRoot, 'node_modules/pdfjs-dist/build', file), path.join(distDir, 'bench/pdfjs', file));
  }
  await fs.writeFile(path.join(distDir, 'bench/bare.html'), BARE_PAGE);
  const ui = await serveFolder(distDir);
  process.env.TIZAVEL_E2E_ENV = JSON.stringify({ apiPort, uiOrigin: ui.origin });
  const { startPlatform } = await import('../e2e/support/platform');
  const platform = await startPlatform();
  const browser = await launchBrowser();
  try {
    const pair = await platform.login('estudiante');
    const get = async <T>(p: string) => {
      const res = await fetch(`${platform.origin}${p}`, { headers: { Authorization: `Bearer ${pair.access}` } });
      if (!res.ok) throw new Error(`${p}: ${res.status}`);
      return (await res.json()) as T;
    };
    const userId = JSON.parse(Buffer.from(pair.access.split('.')[1], 'base64url').toString()).user_id as number;
    const granted = new Set((await get<{ mat?: number[] }>(`/users/solo_user/${userId}/`)).mat ?? []);
    const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
    // The 30-page document: in the first slot "Abrir PDF" opens it; in another
    // the viewer opens on the first and the time runs from pressing its tab.
    let target: { course: Course; episode: Episode; address: string; tab: number; firstPages: number } | null = null;
    for (const course of await get<Course[]>('/get/cursos/')) {
      if (target || !granted.has(course.id)) continue;
      for (const episode of await get<Episode[]>(`/get/episodios/${course.id}/`)) {
        if (target || !episode.pdf || episode.id === course.crear_review_id) continue;
        const counts: number[] = [];
        for (const slot of SLOTS) {
          const filled = episode[slot];
          if (!filled) {
            counts.push(0);
            continue;
          }
          const data = new Uint8Array(await (await fetch(`${platform.origin}${filled}`)).arrayBuffer());
          const doc = await pdfjs.getDocument({ data, isEvalSupported: false }).promise;
          counts.push(doc.numPages);
          await doc.destroy();
        }
        const slot = counts.indexOf(30);
        if (slot >= 0) {
          target = { course, episode, address: `${platform.origin}${episode[SLOTS[slot]]}`, tab: slot + 1, firstPages: counts[0] };
        }
      }
    }
    if (!target) throw new Error('no open class offers "Abrir PDF" with a 30-page document');
    const session = JSON.stringify({ state: { access: pair.access, refresh: pair.refresh, isAuth: true }, version: 0 });

    const from = target.tab === 1 ? '"Abrir PDF"' : `its tab "PDF ${target.tab}"`;
    console.log(`\n== 30-page document ${target.address}, from pressing ${from}; ${runs} warm runs after a cold one`);
    const context = await browser.newContext({ viewport: { width: 1100, height: 700 } });
    // Signed in before the interface starts, as after a restart with a stored session.
    await context.addInitScript((auth) => localStorage.setItem('auth', auth), session);
    const page = await context.newPage();
    await page.goto(`${ui.origin}/#/solo/${target.episode.id}/${target.course.id}`);
    await page.getByRole('button', { name: 'Abrir PDF' }).waitFor();
    const viewer: number[] = [];
    for (let i = 0; i <= runs; i++) {
      if (target.tab === 1) {
        viewer.push(await pressAndTimePages(page, 'Abrir PDF', 30));
      } else {
        await pressAndTimePages(page, 'Abrir PDF', target.firstPages);
        viewer.push(await pressAndTimePages(page, `PDF ${target.tab}`, 30));
      }
      await closeDocuments(page);
    }
    const barePage = await context.newPage();
    await barePage.goto(`${ui.origin}/bench/bare.html`);
    await barePage.waitForFunction(() => (window as unknown as { bareReady?: boolean }).bareReady);
    const bare: number[] = [];
    for (let i = 0; i <= runs; i++) {
      const r = await barePage.evaluate((u) => (window as unknown as { bareLoop: (u: string) => Promise<{ elapsed: number }> }).bareLoop(u), target.address);
      bare.push(r.elapsed);
    }
    await context.close();
    console.log(`viewer    cold ${ms(viewer[0])}   warm median ${ms(median(viewer.slice(1)))}   (${viewer.slice(1).map(ms).join(', ')})`);
    console.log(`bare loop cold ${ms(bare[0])}   warm median ${ms(median(bare.slice(1)))}   (${bare.slice(1).map(ms).join(', ')})`);
    console.log(`viewer / bare (warm medians): ${(median(viewer.slice(1)) / median(bare.slice(1))).toFixed(2)}`);

    console.log('\n== JavaScript loaded by route (raw bytes; gzip for reference)');
    const routes: Array<[string, string, (p: Page) => Promise<unknown>]> = [
      ['landing', '/', (p) => p.getByRole('link', { name: 'Iniciar sesión' }).waitFor()],
      ['catalogue', '/home', (p) => p.getByRole('article').first().waitFor()],
      ['course page', `/solo/${target.episode.id}/${target.course.id}`, (p) => p.locator('.plyr').waitFor({ timeout: 20_000 })],
    ];
    for (const [name, route, ready] of routes) {
      const loaded = await scriptsLoadedBy(browser, ui.origin, route, session, ready);
      console.log(`${name.padEnd(12)} ${kb(loaded.raw).padStart(11)}  (gzip ${kb(loaded.gzip)})`);
      for (const [file, size] of [...loaded.scripts].sort((a, b) => b[1] - a[1])) console.log(`    ${kb(size).padStart(11)}  ${file}`);
    }
  } finally {
    await browser.close();
    await platform.stop();
    await ui.close();
    await fs.rm(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
