import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import path from 'node:path';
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
