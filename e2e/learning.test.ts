import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import path from 'node:path';
import { launchBrowser, newPage } from './support/browser';
import { DEMO_PASSWORD, startPlatform, type Platform } from './support/platform';
import { artifactsDir, suiteEnv } from './support/env';

// A student's walk through the learning area against the real server and its
// demo data: catalogue, search, a course with its player and documents, the
// review gate, published reviews and a presentation page. What the demo holds
// (which courses are granted, where the gate and the long document are) is
// read from the API first, so the walk follows the data rather than a copy of it.

interface Course {
  id: number;
  titulo: string;
  url?: string | null;
  episodios?: Array<{ id: number }> | null;
  crear_review_id: number;
}
interface Episode {
  id: number;
  titulo: string;
  pdf?: string | null;
  pdf1?: string | null;
  pdf2?: string | null;
  pdf3?: string | null;
  pdf4?: string | null;
}
const SLOTS = ['pdf', 'pdf1', 'pdf2', 'pdf3', 'pdf4'] as const;

let browser: Browser;
let platform: Platform;
const { uiOrigin } = suiteEnv();

/** Reads the API as the student, the way the interface does. */
function studentApi(origin: string, access: string) {
  return async function get<T>(apiPath: string): Promise<T> {
    const res = await fetch(`${origin}${apiPath}`, { headers: { Authorization: `Bearer ${access}` } });
    if (!res.ok) throw new Error(`${apiPath}: ${res.status}`);
    return (await res.json()) as T;
  };
}

/** A document's page count and whether its first page is wider than high. */
async function documentShape(address: string): Promise<{ pages: number; landscape: boolean }> {
  const pdfjs = await import('pdfjs-dist/legacy/build/pdf.mjs');
  const data = new Uint8Array(await (await fetch(address)).arrayBuffer());
  const doc = await pdfjs.getDocument({ data, isEvalSupported: false }).promise;
  const { width, height } = (await doc.getPage(1)).getViewport({ scale: 1 });
  const shape = { pages: doc.numPages, landscape: width > height };
  await doc.destroy();
  return shape;
}

type Slot = (typeof SLOTS)[number];

interface Demo {
  get: <T>(apiPath: string) => Promise<T>;
  courses: Course[];
  granted: Set<number>;
  /** An open class with documents, one of them the 30-page one. */
  study: { course: Course; episodes: Episode[]; withDocuments: Episode; pages: Partial<Record<Slot, number>>; longSlot: Slot };
  /** An open class whose first document is in landscape. */
  landscape: { course: Course; episode: Episode } | null;
  /** An open course whose gate the student has not passed. */
  gated: { course: Course; episodes: Episode[] } | null;
  reviewed: Course | null;
  unreviewed: Course | null;
}

async function readDemo(): Promise<Demo> {
  const pair = await platform.login('estudiante');
  const get = studentApi(platform.origin, pair.access);
  const userId = JSON.parse(Buffer.from(pair.access.split('.')[1], 'base64url').toString()).user_id as number;
  const user = await get<{ mat?: number[] }>(`/users/solo_user/${userId}/`);
  const granted = new Set((user.mat ?? []).filter((m) => typeof m === 'number'));
  const courses = await get<Course[]>('/get/cursos/');
  const open = courses.filter((c) => granted.has(c.id) && (c.episodios?.length ?? 0) > 0);

  let study: Demo['study'] | null = null;
  let landscape: Demo['landscape'] = null;
  let gated: Demo['gated'] = null;
  for (const course of open) {
    const episodes = await get<Episode[]>(`/get/episodios/${course.id}/`);
    const status = await get<{ in_review?: unknown }>(`/get_reviews/${course.id}/`);
    if (!gated && course.crear_review_id && status.in_review === false && course.crear_review_id !== episodes[0]?.id) {
      gated = { course, episodes };
    }
    for (const episode of episodes) {
      // Only a class with a first document offers "Abrir PDF"; the gate shows no player.
      if (!episode.pdf || course.crear_review_id === episode.id) continue;
      const pages: Partial<Record<Slot, number>> = {};
      let longSlot: Slot | null = null;
      for (const slot of SLOTS) {
        const filled = episode[slot];
        if (!filled) continue;
        const shape = await documentShape(`${platform.origin}${filled}`);
        pages[slot] = shape.pages;
        if (shape.pages === 30) longSlot ??= slot;
        if (slot === 'pdf' && shape.landscape) landscape ??= { course, episode };
      }
      if (longSlot && !study) study = { course, episodes, withDocuments: episode, pages, longSlot };
    }
  }
  if (!study) throw new Error('the demo data has no open class with a 30-page document');

  let reviewed: Course | null = null;
  let unreviewed: Course | null = null;
  for (const course of courses) {
    const published = await get<unknown[]>(`/allowed/reviews/${course.id}/`);
    if (published.length > 0) reviewed ??= course;
    else unreviewed ??= course;
  }
  return { get, courses, granted, study, landscape, gated, reviewed, unreviewed };
}

async function signIn(page: Page) {
  await page.goto(`${uiOrigin}/#/login`);
  await page.locator('#username').fill('estudiante');
  await page.locator('input[name="password"]').fill(DEMO_PASSWORD);
  await page.getByRole('button', { name: 'Iniciar sesión' }).click();
  await page.waitForURL((url) => url.hash === '#/home');
}

async function useTheme(page: Page, dark: boolean) {
  await page.evaluate((d) => localStorage.setItem('theme', JSON.stringify({ state: { darkMode: d }, version: 0 })), dark);
  await page.reload();
}

const shot = (page: Page, name: string) => page.screenshot({ path: path.join(artifactsDir, `learning-${name}.png`) });
const card = (page: Page, title: string) =>
  page.getByRole('article').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const toast = (page: Page, text: string) => page.getByRole('status').filter({ hasText: new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`) });
const videoState = (page: Page) =>
  page.evaluate(() => {
    const v = document.querySelector<HTMLVideoElement>('video#video');
    return v ? { time: v.currentTime, height: v.videoHeight, ended: v.ended } : null;
  });

let demo: Demo;

beforeAll(async () => {
  browser = await launchBrowser();
  platform = await startPlatform();
  demo = await readDemo();
});
afterAll(async () => {
  await platform?.stop();
  await browser?.close();
});

describe('a student in the learning area', () => {
  let context: BrowserContext;
  let page: Page;
  beforeAll(async () => {
    ({ context, page } = await newPage(browser));
    await signIn(page);
  });
  afterAll(async () => {
    await context?.close();
  });

  test('the catalogue shows open and locked cards, without courses lacking episodes', async () => {
    const listed = demo.courses.filter((c) => (c.episodios?.length ?? 0) > 0);
    await expect.poll(() => page.getByRole('article').count()).toBe(listed.length);
    const headings = await page.getByRole('article').getByRole('heading').allTextContents();
    expect(headings).toEqual(listed.map((c) => c.titulo));
    const open = listed.filter((c) => demo.granted.has(c.id));
    expect(await page.locator('[data-access="open"]').count()).toBe(open.length);
    expect(await page.locator('[data-access="locked"]').count()).toBe(listed.length - open.length);
    expect(open.length).toBeGreaterThan(0);
    expect(listed.length - open.length).toBeGreaterThan(0);
    await shot(page, 'home-dark-1100');

    const locked = listed.find((c) => !demo.granted.has(c.id))!;
    await card(page, locked.titulo).getByRole('button', { name: /Ingresar/ }).click();
    await expect.poll(() => toast(page, 'No tienes permisos para acceder a este curso.').count()).toBe(1);
  });

  test('a search term shows its hits and a term without hits leaves the catalogue', async () => {
    const target = demo.courses.find((c) => !demo.granted.has(c.id) && (c.episodios?.length ?? 0) > 0)!;
    const hits = await demo.get<{ cursos: Course[] }>(`/search/curso/?query=${encodeURIComponent(target.titulo)}`);
    expect(hits.cursos.length).toBeGreaterThan(0);
    const box = page.getByPlaceholder('Buscar curso');
    await box.fill(target.titulo);
    await expect
      .poll(() => page.getByRole('article').getByRole('heading').allTextContents())
      .toEqual(hits.cursos.map((c) => c.titulo));
    await card(page, target.titulo).getByRole('button', { name: /Ingresar/ }).click();
    await expect.poll(() => toast(page, 'No tienes permisos para acceder a este curso').count()).toBeGreaterThan(0);
    await shot(page, 'search-dark-1100');

    await box.fill('zzzz-ningún-curso-se-llama-así');
    await page.waitForTimeout(500);
    expect(await page.getByRole('article').count()).toBe(demo.courses.filter((c) => (c.episodios?.length ?? 0) > 0).length);
    await box.fill('');
  });

  test('entering a course plays its first class, and 480 can be chosen', async () => {
    const { course, episodes } = demo.study;
    await card(page, course.titulo).getByRole('link', { name: /Ingresar/ }).click();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/solo/${episodes[0].id}/${course.id}`);
    await expect.poll(() => page.locator('.plyr').count(), { timeout: 20_000 }).toBe(1);
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe(episodes[0].titulo);
    expect(await page.getByRole('button', { name: episodes[0].titulo }).getAttribute('aria-current')).toBe('true');

    await page.locator('.plyr button[data-plyr="play"]').first().click();
    await expect.poll(async () => (await videoState(page))?.time ?? 0, { timeout: 20_000 }).toBeGreaterThan(0.5);

    await page.locator('.plyr').getByRole('button', { name: 'Settings', exact: true }).click();
    await page.locator('.plyr').getByRole('menuitem', { name: /Calidad/ }).click();
    const offered = await page.locator('.plyr button[data-plyr="quality"]').evaluateAll((b) => b.map((e) => Number(e.getAttribute('value'))));
    expect([...offered].sort((a, b) => a - b)).toEqual([480, 720, 1080]);
    await shot(page, 'quality-menu-dark-1100');
    await page.locator('.plyr button[data-plyr="quality"][value="480"]').click();
    // The demo class is short: should it end before a 480 frame shows, play it again.
    await expect
      .poll(
        async () => {
          const state = await videoState(page);
          if (state?.ended) await page.locator('.plyr button[data-plyr="play"]').first().click();
          return state?.height;
        },
        { timeout: 20_000 },
      )
      .toBe(480);
    await shot(page, 'player-dark-1100');
  });

  test('the documents viewer shows every page of the 30-page document, zooms and switches tabs', async () => {
    const { withDocuments, pages, longSlot } = demo.study;
    await page.getByRole('button', { name: withDocuments.titulo, exact: true }).click();
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe(withDocuments.titulo);
    await page.getByRole('button', { name: 'Abrir PDF' }).click();
    const pictures = page.getByAltText('pdfImage');
    const size = () => pictures.first().evaluate((img) => [img.clientWidth, img.clientHeight]);
    await expect.poll(() => pictures.count(), { timeout: 30_000 }).toBe(pages.pdf);

    const tabs = SLOTS.map((slot, i) => ({ slot, label: `PDF ${i + 1}` })).filter((t) => pages[t.slot] !== undefined);
    expect(await page.getByRole('tab').allTextContents()).toEqual(tabs.map((t) => t.label));
    expect(await page.getByRole('tab', { selected: true }).textContent()).toBe('PDF 1');
    await page.getByRole('button', { name: 'Zoom +' }).click();
    expect(await size()).toEqual([800, 1000]);

    // The zoom stays when another tab is chosen.
    const long = tabs.find((t) => t.slot === longSlot)!;
    if (long.slot !== 'pdf') await page.getByRole('tab', { name: long.label }).click();
    await expect.poll(() => pictures.count(), { timeout: 30_000 }).toBe(30);
    expect(await size()).toEqual([800, 1000]);
    await page.getByRole('button', { name: 'Zoom -' }).click();
    expect(await size()).toEqual([500, 700]);
    await shot(page, 'documents-dark-1100');

    const other = tabs.find((t) => t.slot !== longSlot);
    if (other) {
      await page.getByRole('tab', { name: other.label }).click();
      await expect.poll(() => pictures.count(), { timeout: 30_000 }).toBe(pages[other.slot]);
    }
    await page.getByRole('button', { name: 'Close modal' }).click();
    expect(await pictures.count()).toBe(0);
  });

  test('a landscape page is stretched into the page box', async (ctx) => {
    if (!demo.landscape) ctx.skip();
    const { course, episode } = demo.landscape!;
    await page.goto(`${uiOrigin}/#/solo/${episode.id}/${course.id}`);
    await page.getByRole('button', { name: 'Abrir PDF' }).click();
    const first = page.getByAltText('pdfImage').first();
    await first.waitFor({ timeout: 30_000 });
    const [natural, shown] = await first.evaluate((img: HTMLImageElement) => [
      [img.naturalWidth, img.naturalHeight],
      [img.clientWidth, img.clientHeight],
    ]);
    expect(natural[0]).toBeGreaterThan(natural[1]);
    expect(shown).toEqual([500, 700]);
    await shot(page, 'documents-landscape-dark-1100');
    await page.getByRole('button', { name: 'Close modal' }).click();
  });

  test('the review gate asks for a review and gives the player back once it is sent', async (ctx) => {
    if (!demo.gated) ctx.skip();
    const { course, episodes } = demo.gated!;
    const gate = episodes.find((e) => e.id === course.crear_review_id)!;
    await page.goto(`${uiOrigin}/#/solo/${episodes[0].id}/${course.id}`);
    await expect.poll(() => page.locator('.plyr').count(), { timeout: 20_000 }).toBe(1);

    await page.getByRole('button', { name: gate.titulo, exact: true }).click();
    const heading = `Para continuar viendo, por favor deja una reseña del curso ${course.titulo}`;
    await expect.poll(() => page.getByRole('heading', { name: heading }).count()).toBe(1);
    expect(await page.locator('video#video').count()).toBe(0);
    const submit = page.getByRole('button', { name: 'Crear reseña' });
    expect(await submit.isDisabled()).toBe(true);
    await page.getByPlaceholder('Escribe aqui!').fill('Muy claro y práctico.');
    await page.locator('label').filter({ hasText: /^4 Stars$/ }).click();
    expect(await page.getByText('Caracteres restantes: 259 / 280').count()).toBe(1);
    await shot(page, 'review-gate-dark-1100');
    await submit.click();
    await expect.poll(() => toast(page, 'Reseña creada, ¡gracias!').count()).toBe(1);
    await expect.poll(() => page.locator('.plyr').count(), { timeout: 20_000 }).toBe(1);
    expect(await page.getByRole('heading', { level: 1 }).textContent()).toBe(gate.titulo);
  });

  test('published reviews are listed, and a course without any says so', async () => {
    if (demo.reviewed) {
      await page.goto(`${uiOrigin}/#/reviews/${demo.reviewed.id}`);
      await expect.poll(() => page.getByRole('heading', { name: `Reseñas de ${demo.reviewed!.titulo}` }).count()).toBe(1);
      expect(await page.getByRole('article').count()).toBeGreaterThan(0);
      await shot(page, 'reviews-dark-1100');
    }
    if (demo.unreviewed) {
      await page.goto(`${uiOrigin}/#/reviews/${demo.unreviewed.id}`);
      await expect.poll(() => page.getByText('Por el momento, no tenemos ninguna reseña disponible.').count()).toBe(1);
    }
    expect(demo.reviewed ?? demo.unreviewed).toBeTruthy();
  });

  test('a presentation page holds the video page in a 16:9 frame', async () => {
    const presented = demo.courses.find((c) => c.url && (c.episodios?.length ?? 0) > 0)!;
    expect(presented).toBeTruthy();
    await page.goto(`${uiOrigin}/#/home`);
    await card(page, presented.titulo).getByRole('link', { name: 'Presentación del curso' }).click();
    await expect.poll(() => new URL(page.url()).hash).toBe(`#/marketing/${presented.id}`);
    const frame = page.locator('iframe');
    await expect.poll(() => frame.count()).toBe(1);
    expect(await frame.getAttribute('allow')).toBe('accelerometer;gyroscope;autoplay;encrypted-media;picture-in-picture;');
    expect(await frame.getAttribute('src')).toBe(presented.url);
    const box = (await frame.boundingBox())!;
    expect(box.height / box.width).toBeCloseTo(0.5625, 2);
    await shot(page, 'presentation-dark-1100');
  });
});

describe('the learning screens in both themes and a larger window', () => {
  test.each([
    ['light', 1100, 700],
    ['light', 1440, 900],
    ['dark', 1440, 900],
  ] as const)('%s theme at %i × %i', async (theme, width, height) => {
    const { context, page } = await newPage(browser, { width, height });
    await signIn(page);
    await useTheme(page, theme === 'dark');
    const tag = `${theme}-${width}`;
    await expect.poll(() => page.getByRole('article').count()).toBeGreaterThan(0);
    await shot(page, `home-${tag}`);

    const { course, withDocuments, longSlot } = demo.study;
    await page.goto(`${uiOrigin}/#/solo/${withDocuments.id}/${course.id}`);
    await expect.poll(() => page.locator('.plyr').count(), { timeout: 20_000 }).toBe(1);
    await shot(page, `player-${tag}`);
    await page.getByRole('button', { name: 'Abrir PDF' }).click();
    await page.getByRole('tab', { name: `PDF ${SLOTS.indexOf(longSlot) + 1}` }).click();
    await expect.poll(() => page.getByAltText('pdfImage').count(), { timeout: 30_000 }).toBe(30);
    await shot(page, `documents-${tag}`);
    await page.getByRole('button', { name: 'Close modal' }).click();

    await page.goto(`${uiOrigin}/#/create/review/${course.id}`);
    await expect.poll(() => page.getByText(/^(Deja una reseña del curso|Ya has compartido tu reseña)/).count()).toBe(1);
    await shot(page, `create-review-${tag}`);
    await context.close();
  });
});
