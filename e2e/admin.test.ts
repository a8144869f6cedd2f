import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, newPage } from './support/browser';
import { DEMO_PASSWORD, startPlatform, type Platform } from './support/platform';
import { artifactsDir, suiteEnv } from './support/env';

const { uiOrigin } = suiteEnv();
let browser: Browser;
let platform: Platform;

beforeAll(async () => {
  browser = await launchBrowser();
  platform = await startPlatform();
});
afterAll(async () => {
  await platform?.stop();
  await browser?.close();
});

const WIDE = { width: 1440, height: 900 };
const route = (page: Page) => new URL(page.url()).hash;
const toast = (page: Page, text: string) => page.locator('[role="status"]', { hasText: text });
const shot = (page: Page, name: string) => page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });

interface ShellWindow {
  __opened: string[];
  __failOpen?: string;
}

/**
 * A browser page with a stand-in for the shell's bridge: in a plain browser
 * there is no shell, so the addresses the interface asks it to open are
 * recorded instead (or refused, when a test sets __failOpen).
 */
async function shellPage(): Promise<{ context: BrowserContext; page: Page }> {
  const { context, page } = await newPage(browser, WIDE);
  await context.addInitScript(() => {
    const w = window as unknown as ShellWindow & { __TIZAVEL__: unknown };
    w.__opened = [];
    w.__TIZAVEL__ = {
      windowLabel: 'main',
      windowLabels: ['main'],
      listenCloseRequested: async () => () => {},
      closeWindow: async () => {},
      openUrl: async (url: string) => {
        if (w.__failOpen) throw new Error(w.__failOpen);
        w.__opened.push(url);
      },
    };
  });
  return { context, page };
}

async function signIn(page: Page, username: string) {
  await page.goto(`${uiOrigin}/#/login`);
  await page.fill('#username', username);
  await page.fill('#password', DEMO_PASSWORD);
  await page.getByRole('button', { name: 'Iniciar sesión' }).click();
  await expect.poll(() => route(page)).not.toBe('#/login');
}

async function setTheme(page: Page, dark: boolean) {
  await page.evaluate((darkMode) => localStorage.setItem('theme', JSON.stringify({ state: { darkMode }, version: 0 })), dark);
  await page.reload();
}

/** A small PNG picture: a horizontal gradient. */
function pngPicture(width = 160, height = 90): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(zlib.crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) rows.set([57 + x, 79, 160 - (x >> 1)], y * (width * 3 + 1) + 1 + x * 3);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** A one-page PDF document carrying a line of text. */
function pdfDocument(text: string): Buffer {
  const stream = `BT /F1 18 Tf 72 720 Td (${text}) Tj ET`;
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let out = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) out += `${String(offset).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

const userRow = (page: Page, username: string) => page.locator('tr[data-user-row]', { hasText: username });
const searchRequest = (page: Page) =>
  page.waitForRequest((r) => r.url().includes('/users/super_search_users/'));

describe('user administration', () => {
  test('lists every account, filters by text and by dates, switches an account and deletes one after asking', async () => {
    const { context, page } = await shellPage();
    await signIn(page, 'admin');
    const firstSearch = searchRequest(page);
    await page.goto(`${uiOrigin}/#/admin/users`);
    expect(new URL((await firstSearch).url()).search).toBe('?query=&desde=&hasta=&pk=');
    await expect.poll(() => page.locator('tr[data-user-row]').count()).toBeGreaterThanOrEqual(4);
    // Rows are numbered down: the first row carries the number of accounts.
    const count = await page.locator('tr[data-user-row]').count();
    expect((await page.locator('tr[data-user-row]').first().locator('td').first().innerText()).trim()).toBe(String(count));
    for (const label of ['Buscar por fecha', 'Buscar por curso', 'Desactivar por curso', 'Desactivar todos los cursos', 'Política de privacidad']) {
      expect(await page.getByText(label, { exact: true }).count()).toBe(1);
    }
    await shot(page, 'admin-users-dark');
    await setTheme(page, false);
    await expect.poll(() => page.locator('tr[data-user-row]').count()).toBe(count);
    await shot(page, 'admin-users-light');

    // Text: "&" and "#" travel inside the one value.
    const odd = searchRequest(page);
    await page.fill('#search-navbar', 'a&b#');
    expect(new URL((await odd).url()).search).toBe('?query=a%26b%23&desde=&hasta=&pk=');
    await page.fill('#search-navbar', 'estudiante');
    await expect.poll(() => page.locator('tr[data-user-row]').count(), { timeout: 5000 }).toBe(1);
    expect(await userRow(page, 'estudiante').locator('td').count()).toBe(8);
    await page.fill('#search-navbar', '');
    await expect.poll(() => page.locator('tr[data-user-row]').count(), { timeout: 5000 }).toBe(count);

    // Dates: every demo account was created today.
    await page.getByRole('button', { name: 'Buscar por fecha' }).click();
    const dialog = page.getByRole('dialog', { name: 'Buscar entre fechas' });
    const today = new Date();
    const iso = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
    const stored = iso.split('-').reverse().join('-');
    const byDate = searchRequest(page);
    await dialog.locator(`time[datetime="${iso}"]`).first().click();
    expect(new URL((await byDate).url()).search).toBe(`?query=&desde=${stored}&hasta=&pk=`);
    expect(await dialog.getByText(`Buscar desde: ${stored}`).count()).toBe(1);
    await shot(page, 'admin-date-range-light');
    await dialog.getByRole('button', { name: 'Previous month' }).nth(1).click();
    await dialog.locator('time').last().click(); // the last day of last month: before every account
    await expect.poll(() => page.locator('tr[data-user-row]').count()).toBe(0);
    await dialog.getByRole('button', { name: 'Buscar' }).click(); // the magnifier keeps the dates
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await page.locator('thead th').count()).toBe(8);
    await page.getByRole('button', { name: 'Buscar por fecha' }).click();
    await page.getByRole('button', { name: 'Close modal' }).click(); // the cross empties them
    await expect.poll(() => page.locator('tr[data-user-row]').count()).toBe(count);

    // The "Activo" box sends the switch and shows the state of the next read.
    const inactive = userRow(page, 'inactivo').getByRole('checkbox', { name: 'Activo inactivo' });
    expect(await inactive.isChecked()).toBe(false);
    await inactive.click();
    await expect.poll(() => toast(page, 'Petición exitosa').count()).toBe(1);
    await expect.poll(() => inactive.isChecked()).toBe(true);

    // Deleting asks first; "Cancelar" sends nothing.
    await userRow(page, 'nuevo').getByRole('button', { name: 'Eliminar nuevo' }).click();
    const question = page.getByRole('dialog', { name: '¿Estás seguro de eliminar el usuario nuevo' });
    expect(await question.count()).toBe(1);
    await shot(page, 'admin-delete-confirmation-light');
    await question.getByRole('button', { name: 'Cancelar' }).click();
    expect(await userRow(page, 'nuevo').count()).toBe(1);
    await userRow(page, 'nuevo').getByRole('button', { name: 'Eliminar nuevo' }).click();
    await page.getByRole('button', { name: 'Confirmar' }).click();
    await expect.poll(() => toast(page, 'Usuario eliminado').count()).toBe(1);
    await expect.poll(() => userRow(page, 'nuevo').count()).toBe(0);

    // The bulk button asks before it acts.
    const bulk = page.getByRole('button', { name: /(Activar|Desactivar) todos los usuarios/ });
    const bulkLabel = (await bulk.innerText()).trim();
    await bulk.click();
    const bulkQuestion = bulkLabel.startsWith('Activar') ? '¿Estás seguro de activar todos los usuarios?' : '¿Estás seguro de desactivar todos los usuarios?';
    expect(await page.getByRole('dialog', { name: bulkQuestion }).count()).toBe(1);
    await page.getByRole('button', { name: 'Cancelar' }).click();
    await context.close();
  });
});

describe('activity log', () => {
  test('filters by category, ticks rows, opens the print address through the shell, and the print view keeps no token', async () => {
    // Some activity of the student: two sign-ins and a sign-out.
    const first = await platform.login('estudiante');
    await fetch(`${platform.origin}/users/logout/`, { method: 'PUT', headers: { Authorization: `Bearer ${first.access}` } });
    await platform.login('estudiante');

    const { context, page } = await shellPage();
    await signIn(page, 'admin');
    await page.goto(`${uiOrigin}/#/admin/users`);
    await userRow(page, 'estudiante').getByRole('link', { name: 'Actividad de estudiante' }).click();
    await expect.poll(() => route(page)).toMatch(/^#\/admin\/log\/\d+\/no\/token\/estudiante\/0$/);
    const userId = /log\/(\d+)\//.exec(route(page))![1];
    await expect.poll(() => page.locator('tr[data-log-entry]').count()).toBeGreaterThanOrEqual(3);
    expect(await page.getByText('Información de usuario').count()).toBe(1);
    const signIn0 = page.locator('tr[data-log-entry]', { hasText: 'El usuario inicio sesión en la PC' }).first();
    expect(await signIn0.locator('span.text-emerald-500').count()).toBe(1);
    const signOut = page.locator('tr[data-log-entry]', { hasText: 'El usuario cerro sesión' });
    expect(await signOut.first().locator('span.text-yellow-200').count()).toBe(1);
    await shot(page, 'admin-log-dark');

    const access = JSON.parse((await page.evaluate(() => localStorage.getItem('auth')))!).state.access as string;
    const opened = () => page.evaluate(() => (window as unknown as ShellWindow).__opened);
    const ids = async (locator: ReturnType<Page['locator']>) =>
      (await locator.evaluateAll((rows) => rows.map((r) => r.getAttribute('data-log-entry')))).join(',');

    // All: every entry.
    const allIds = await ids(page.locator('tr[data-log-entry]'));
    await page.getByRole('button', { name: 'Solititar información en PDF' }).click();
    await expect.poll(opened).toEqual([`http://127.0.0.1:1420/#/admin/log/${userId}/si/${access}/estudiante/${allIds}/`]);

    // Category: the sign-outs.
    await page.getByRole('button', { name: 'Filtrar por categoría' }).click();
    const filter = page.getByRole('dialog', { name: 'FILTRAR POR CATEGORIA' });
    expect(await page.locator('tr[data-log-entry]').count()).toBe(0); // only the dialog is drawn
    await filter.getByRole('checkbox', { name: 'El usuario cerro sesión' }).check();
    await shot(page, 'admin-log-filter-dark');
    await filter.getByRole('button', { name: 'Filtrar' }).click();
    const signOutIds = await ids(signOut);
    expect(await page.locator('tr[data-log-entry]').count()).toBe(await signOut.count());
    await page.getByRole('button', { name: 'Solititar información en PDF' }).click();
    await expect.poll(async () => (await opened()).at(-1)).toBe(
      `http://127.0.0.1:1420/#/admin/log/${userId}/si/${access}/estudiante/${signOutIds}/`,
    );

    // Ticked: two rows, after clearing the category filter.
    await page.getByRole('button', { name: 'Filtrar por categoría' }).click();
    await page.getByRole('button', { name: 'Close modal' }).click();
    const rows = page.locator('tr[data-log-entry]');
    const [a, b] = [await rows.nth(0).getAttribute('data-log-entry'), await rows.nth(2).getAttribute('data-log-entry')];
    await rows.nth(0).getByRole('checkbox').check();
    await rows.nth(2).getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Solititar información en PDF' }).click();
    const printAt = `http://127.0.0.1:1420/#/admin/log/${userId}/si/${access}/estudiante/${a},${b}/`;
    await expect.poll(async () => (await opened()).at(-1)).toBe(printAt);
    await setTheme(page, false);
    await expect.poll(() => page.locator('tr[data-log-entry]').count()).toBeGreaterThanOrEqual(3);
    await shot(page, 'admin-log-light');

    // A refusing shell: the reason in a toast.
    await page.evaluate(() => ((window as unknown as ShellWindow).__failOpen = 'dirección no permitida'));
    await page.getByRole('button', { name: 'Solititar información en PDF' }).click();
    await expect.poll(() => toast(page, 'Hubo un error al abrir la URL en el navegador: dirección no permitida').count()).toBe(1);
    await context.close();

    // The print view, in a browser that holds no session.
    const { context: browserContext, page: printPage } = await newPage(browser, WIDE);
    await browserContext.addInitScript(() => {
      const w = window as unknown as { __printed: number; print: () => void };
      w.__printed = 0;
      w.print = () => {
        w.__printed += 1;
      };
    });
    const shownAt = Date.now();
    await printPage.goto(printAt.replace('http://127.0.0.1:1420/', `${uiOrigin}/`));
    await expect.poll(() => printPage.evaluate(() => (window as unknown as { __printed: number }).__printed), { timeout: 5000 }).toBe(1);
    expect(Date.now() - shownAt).toBeGreaterThanOrEqual(1000);
    expect(await ids(printPage.locator('tr[data-log-entry]'))).toBe(`${a},${b}`);
    expect(await printPage.title()).toBe('estudiante');
    expect(printPage.url()).not.toContain(access);
    expect(route(printPage)).toBe(`#/admin/log/${userId}/si/token/estudiante/${a},${b}/`);
    const storage = await printPage.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }));
    expect(storage).not.toContain(access);
    await printPage.screenshot({ path: path.join(artifactsDir, 'admin-log-print.png'), fullPage: true });
    await browserContext.close();
  });
});

describe('policy administration', () => {
  test('edits a section title, adds and removes an item; the public page follows', async () => {
    const { context, page } = await shellPage();
    await signIn(page, 'admin');
    await page.goto(`${uiOrigin}/#/admin/users`);
    await page.getByRole('link', { name: 'Política de privacidad' }).click();
    await expect.poll(() => route(page)).toBe('#/admin/politica/privacidad');
    const firstSection = page.locator('section[data-policy]').first();
    await firstSection.waitFor();
    // Item texts are shown raw, markup included.
    expect(await page.locator('li[data-policy-item]', { hasText: '**nombre**' }).count()).toBe(1);
    await shot(page, 'admin-policy-dark');

    const title = (await firstSection.locator('h2').innerText()).trim();
    await firstSection.getByRole('link', { name: 'Editar', exact: true }).click();
    await expect.poll(() => page.inputValue('#policy-text')).toBe(title);
    await shot(page, 'admin-policy-edit-dark');
    await page.fill('#policy-text', `${title} (revisado)`);
    await page.getByRole('button', { name: 'GUARDAR' }).click();
    await expect.poll(() => route(page)).toBe('#/admin/politica/privacidad');
    await expect.poll(() => page.getByRole('heading', { name: `${title} (revisado)` }).count()).toBe(1);

    await page.locator('section[data-policy]').first().getByRole('link', { name: 'Agregar item' }).click();
    await page.fill('#policy-text', 'Punto **nuevo**<br/>de prueba');
    await page.getByRole('button', { name: 'CREAR' }).click();
    await expect.poll(() => route(page)).toBe('#/admin/politica/privacidad');
    const added = page.locator('li[data-policy-item]', { hasText: 'Punto **nuevo**<br/>de prueba' });
    await expect.poll(() => added.count()).toBe(1);

    const { context: visitor, page: publicPage } = await newPage(browser, WIDE);
    await publicPage.goto(`${uiOrigin}/#/politicas/aceptadas`);
    await expect.poll(() => publicPage.getByText(`${title} (revisado)`).count()).toBe(1);
    await expect.poll(() => publicPage.locator('strong', { hasText: 'nuevo' }).count()).toBe(1);

    await added.getByRole('button', { name: 'Eliminar item' }).click();
    await page.getByRole('dialog', { name: '¿Estás seguro de eliminar el item?' }).getByRole('button', { name: 'Confirmar' }).click();
    await expect.poll(() => toast(page, 'Petición exitosa').count()).toBe(1);
    await expect.poll(() => added.count()).toBe(0);
    await setTheme(page, false);
    await page.locator('section[data-policy]').first().waitFor();
    await shot(page, 'admin-policy-light');
    await publicPage.reload();
    await expect.poll(() => publicPage.getByText(`${title} (revisado)`).count()).toBe(1);
    expect(await publicPage.locator('strong', { hasText: 'nuevo' }).count()).toBe(0);
    await visitor.close();
    await context.close();
  });
});

describe('courses, episodes and reviews', () => {
  test('a new course with its picture and a class with two documents; one removed; the review gate set and cleared; the course granted, filtered by, reviewed, published and deactivated', async () => {
    const stamp = Date.now() % 100_000;
    const titulo = `Curso de prueba ${stamp}`;
    const { context, page } = await shellPage();
    await signIn(page, 'admin');

    // Create the course with a picture: the drop box gives way to its preview.
    await page.goto(`${uiOrigin}/#/admin/cursos`);
    await page.getByRole('link', { name: 'Crear nuevo curso' }).click();
    await expect.poll(() => route(page)).toBe('#/admin/add/curso');
    await page.fill('#curso-titulo', titulo);
    await page.fill('#curso-autor', 'Equipo de pruebas');
    await page.fill('#curso-url', '');
    await page.fill('#curso-duracion', '12');
    expect(await page.getByText('SVG, PNG, JPG or GIF (MAX. 800x400px)').count()).toBe(1);
    await page.getByLabel('Imagen del curso').setInputFiles([
      { name: 'portada.png', mimeType: 'image/png', buffer: pngPicture() },
      { name: 'otra.png', mimeType: 'image/png', buffer: pngPicture(20, 20) },
    ]);
    await page.getByAltText('Imagen seleccionada').waitFor();
    await shot(page, 'admin-course-create-dark');
    // (Chromium does not expose bodies holding files; the part order is a unit test's.)
    await page.getByRole('button', { name: 'CREAR' }).click();
    await expect.poll(() => route(page)).toBe('#/admin/cursos');
    const card = page.locator('article[data-course]', { has: page.getByRole('heading', { name: titulo, exact: true }) });
    await card.waitFor();
    await expect.poll(() => card.getByAltText('Curso Imagen').evaluate((img) => (img as HTMLImageElement).naturalWidth)).toBe(160);
    const courseId = Number(await card.getAttribute('data-course'));
    await card.scrollIntoViewIfNeeded();
    await shot(page, 'admin-courses-dark');

    // Edit: the fields arrive filled; a save without a picture sends no image part.
    await card.getByRole('button', { name: 'Editar curso' }).click();
    await expect.poll(() => page.inputValue('#curso-titulo')).toBe(titulo);
    expect(await page.getByText(/^Imagen: .*portada/).count()).toBe(1);
    await page.fill('#curso-autor', 'Equipo de pruebas (revisado)');
    const edited = page.waitForRequest((r) => r.url().endsWith(`/edit/curso/${courseId}/`));
    await page.getByRole('button', { name: 'GUARDAR' }).click();
    expect([...(await edited).postDataBuffer()!.toString('latin1').matchAll(/name="(\w+)"/g)].map((m) => m[1])).toEqual(['titulo', 'autor', 'duracion', 'url']);
    await expect.poll(() => toast(page, 'Curso editado').count()).toBe(1);
    await expect.poll(() => card.getByText('Equipo de pruebas (revisado)').count()).toBe(1);

    // A class with two documents: "CREAR" leaves at once; the toast shows on the list.
    await card.getByRole('link', { name: 'Ingresar' }).click();
    await expect.poll(() => route(page)).toBe(`#/admin/videos/${courseId}`);
    await page.getByRole('link', { name: 'Crear nuevo video' }).click();
    expect(await page.getByRole('heading', { name: `CREAR CLASE ${courseId}` }).count()).toBe(1);
    const videoUrl = `https://player.video.example/video/v/${'x'.repeat(4)}clase-${stamp}?h=0123456789&badge=0&autopause=0&player_id=0&app_id=58479`;
    await page.fill('#episodio-modulo', 'Módulo 1');
    await page.fill('#episodio-titulo', 'Primera clase');
    await page.fill('#episodio-url', videoUrl);
    await page.setInputFiles('#episodio-pdf', { name: 'guia.pdf', mimeType: 'application/pdf', buffer: pdfDocument('Guia') });
    await page.setInputFiles('#episodio-pdf1', { name: 'ejercicios.pdf', mimeType: 'application/pdf', buffer: pdfDocument('Ejercicios') });
    await page.getByRole('button', { name: 'CREAR' }).click();
    await expect.poll(() => route(page)).toBe(`#/admin/videos/${courseId}`);
    await expect.poll(() => toast(page, 'Video creado').count(), { timeout: 10_000 }).toBe(1);
    const row = page.locator('tr[data-episode]', { hasText: 'Primera clase' });
    await row.waitFor();
    expect((await row.locator('td').first().innerText()).trim()).toBe(videoUrl.slice(38, videoUrl.length - 49));
    await shot(page, 'admin-episodes-dark');

    // Documents: remove the second after confirming.
    await row.getByRole('button', { name: 'Documentos de Primera clase' }).click();
    const pdfs = page.getByRole('dialog', { name: 'Admin PDF' });
    await expect.poll(() => pdfs.locator('li[data-pdf-slot]').count()).toBe(2);
    await pdfs.locator('li[data-pdf-slot="pdf1"]').getByRole('button', { name: 'Eliminar' }).click();
    await shot(page, 'admin-pdf-dialog-dark');
    const removed = page.waitForRequest((r) => /\/eliminar_pdf1\/\d+\/$/.test(r.url()) && r.method() === 'PUT');
    await pdfs.getByRole('button', { name: 'Confirmar' }).click();
    await removed;
    await expect.poll(() => toast(page, 'PDF eliminado').count()).toBe(1);
    await expect.poll(() => pdfs.locator('li[data-pdf-slot]').count()).toBe(1);
    expect(await pdfs.locator('li[data-pdf-slot="pdf"]').count()).toBe(1);
    await pdfs.getByRole('button', { name: 'Close modal' }).click();

    // The review gate: set on this class, then cleared with 0.
    const marker = row.getByRole('button', { name: 'Pedir reseña en Primera clase' });
    const episodeId = Number(await row.getAttribute('data-episode'));
    const setGate = page.waitForRequest((r) => r.url().endsWith(`/edit/create_review_id/${courseId}/${episodeId}/`));
    await marker.click();
    await setGate;
    await expect.poll(() => marker.getAttribute('aria-pressed')).toBe('true');
    await setTheme(page, false);
    await row.waitFor();
    await shot(page, 'admin-episodes-light');
    const clearGate = page.waitForRequest((r) => r.url().endsWith(`/edit/create_review_id/${courseId}/0/`));
    await marker.click();
    await clearGate;
    await expect.poll(() => marker.getAttribute('aria-pressed')).toBe('false');

    // Grant the course to the student; the box follows the reloaded account.
    await page.goto(`${uiOrigin}/#/admin/users`);
    await userRow(page, 'estudiante').getByRole('button', { name: 'Agregar cursos a estudiante' }).click();
    const grants = page.getByRole('dialog', { name: 'Usuario: estudiante' });
    const grantBox = grants.getByRole('checkbox', { name: titulo, exact: true });
    expect(await grantBox.isChecked()).toBe(false);
    await grantBox.click();
    await expect.poll(() => toast(page, 'Curso agregado al usuario').count()).toBe(1);
    await expect.poll(() => grantBox.isChecked()).toBe(true);
    await shot(page, 'admin-user-courses-light');
    await grants.getByRole('button', { name: 'Close modal' }).click();

    // Filter by that course: only the student holds it.
    await page.getByRole('button', { name: 'Buscar por curso' }).click();
    const byCourse = searchRequest(page);
    await page.getByRole('dialog', { name: 'Seleccionar para buscar por curso.' }).getByRole('checkbox', { name: titulo, exact: true }).click();
    expect(new URL((await byCourse).url()).search).toBe(`?query=&desde=&hasta=&pk=${courseId}`);
    await page.getByRole('dialog').getByRole('button', { name: 'Buscar' }).click();
    await expect.poll(() => page.locator('tr[data-user-row]').count()).toBe(1);
    expect(await userRow(page, 'estudiante').count()).toBe(1);
    // The filter outlives the screen.
    await page.goto(`${uiOrigin}/#/admin/cursos`);
    await page.goto(`${uiOrigin}/#/admin/users`);
    await expect.poll(() => page.locator('tr[data-user-row]').count()).toBe(1);
    await page.getByRole('button', { name: 'Buscar por curso' }).click();
    await page.getByRole('button', { name: 'Close modal' }).click();

    // The student sees the course open, and reviews it.
    const student = await newPage(browser, WIDE);
    await signIn(student.page, 'estudiante');
    await student.page.goto(`${uiOrigin}/#/home`);
    const studentCard = student.page.locator('article', { has: student.page.getByRole('heading', { name: titulo, exact: true }) });
    await expect.poll(() => studentCard.locator('[data-access]').getAttribute('data-access')).toBe('open');
    const comment = `Una clase clara y bien explicada, con documentos útiles para repasar todo el contenido del curso ${stamp}.`;
    const studentAuth = JSON.parse((await student.page.evaluate(() => localStorage.getItem('auth')))!).state.access as string;
    const reviewed = await fetch(`${platform.origin}/add/reviews/${courseId}/`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${studentAuth}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({ content: comment, rating: 4.5 }),
    });
    expect(reviewed.ok).toBe(true);

    // Moderation: long comments fold at 50 characters; "Publica" publishes.
    await page.goto(`${uiOrigin}/#/admin/reviews/1`);
    const review = page.locator('tr[data-review]', { hasText: titulo });
    await review.waitFor();
    expect(await review.getByText(comment.slice(0, 50)).count()).toBe(1);
    await review.getByRole('button', { name: 'Leer mas' }).click();
    expect(await review.locator('td').nth(4).locator('span.block').count()).toBe(Math.ceil(comment.length / 50));
    await shot(page, 'admin-reviews-light');
    await review.getByRole('button', { name: 'Leer menos' }).click();
    const publish = review.getByRole('checkbox', { name: 'Publica estudiante' });
    expect(await publish.isChecked()).toBe(false);
    // The review-gate steps raised the same text; let their toasts go first.
    await expect.poll(() => toast(page, 'Petición enviada con éxito').count(), { timeout: 8_000 }).toBe(0);
    await publish.click();
    await expect.poll(() => toast(page, 'Petición enviada con éxito').count()).toBe(1);
    await expect.poll(() => publish.isChecked()).toBe(true);
    await setTheme(page, true);
    await review.waitFor();
    await shot(page, 'admin-reviews-dark');
    await student.page.goto(`${uiOrigin}/#/reviews/${courseId}`);
    await expect.poll(() => student.page.getByText(comment).count()).toBe(1);

    // Deactivate the course from the user screen: the toast is the server's text; the student's card locks.
    await page.goto(`${uiOrigin}/#/admin/users`);
    await page.getByRole('button', { name: 'Desactivar por curso' }).click();
    const deactivation = page.getByRole('dialog', { name: 'Desactivar cursos individualmente' });
    const line = deactivation.locator('li', { hasText: titulo });
    await line.getByRole('button', { name: 'Desactivar' }).click();
    await shot(page, 'admin-course-deactivation-dark');
    const reply = page.waitForResponse((r) => r.url().endsWith(`/desactivar/curso/${courseId}/`));
    await line.getByRole('button', { name: 'Confirmar' }).click();
    const { data } = (await (await reply).json()) as { data: string };
    await expect.poll(() => toast(page, data).count()).toBe(1);
    expect(await line.getByRole('button', { name: 'Desactivar' }).count()).toBe(1);
    await student.page.goto(`${uiOrigin}/#/home`);
    await student.page.reload();
    await expect.poll(() => studentCard.locator('[data-access]').getAttribute('data-access')).toBe('locked');
    await student.context.close();

    // Delete the course after confirming.
    await page.goto(`${uiOrigin}/#/admin/cursos`);
    await card.getByRole('button', { name: 'Eliminar curso' }).click();
    expect(await page.getByRole('dialog', { name: `¿Estas seguro de eliminar el curso ${titulo}?` }).count()).toBe(1);
    await page.getByRole('button', { name: 'Confirmar' }).click();
    await expect.poll(() => toast(page, 'Curso elimando').count()).toBe(1);
    await expect.poll(() => card.count()).toBe(0);
    await context.close();
  });
});
