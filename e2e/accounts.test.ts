import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import path from 'node:path';
import { launchBrowser, newPage } from './support/browser';
import { codeIn, DEMO_PASSWORD, startPlatform, type Platform } from './support/platform';
import { artifactsDir, suiteEnv } from './support/env';

const { uiOrigin } = suiteEnv();
let browser: Browser;
let platform: Platform;

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/** Each group of tests gets a server with fresh demo data. */
function withFreshPlatform() {
  beforeAll(async () => {
    platform = await startPlatform();
  });
  afterAll(async () => {
    await platform?.stop();
  });
}

const route = (page: Page) => new URL(page.url()).hash;
const toast = (page: Page, text: string) => page.locator('[role="status"]', { hasText: text });

async function fresh(at = '/') {
  const { context, page } = await newPage(browser);
  await page.goto(`${uiOrigin}/#${at}`);
  return { context, page };
}

async function signIn(page: Page, username: string, password = DEMO_PASSWORD) {
  await page.goto(`${uiOrigin}/#/login`);
  await page.fill('#username', username);
  await page.fill('#password', password);
  await page.getByRole('button', { name: 'Iniciar sesión' }).click();
}

describe('sign-in', () => {
  withFreshPlatform();
  test('from the landing screen, a verified student reaches /home', async () => {
    const { context, page } = await fresh('/');
    await page.getByRole('link', { name: 'Iniciar sesión' }).click();
    await expect.poll(() => route(page)).toBe('#/login');
    await page.fill('#username', 'estudiante');
    await page.fill('#password', DEMO_PASSWORD);
    await page.getByRole('button', { name: 'Iniciar sesión' }).click();
    await expect.poll(() => route(page)).toBe('#/home');
    const stored = JSON.parse((await page.evaluate(() => localStorage.getItem('auth')))!);
    expect(stored.state.isAuth).toBe(true);
    await context.close();
  });

  test('an unverified account lands on /no_verificado with the signed-in bar', async () => {
    const { context, page } = await fresh();
    await signIn(page, 'nuevo');
    await expect.poll(() => route(page)).toBe('#/no_verificado');
    await expect.poll(() => page.getByText('Hola, nuevo.').count()).toBe(1);
    await page.screenshot({ path: path.join(artifactsDir, 'unverified.png') });
    await context.close();
  });

  test('a wrong password shows the Spanish reason and brings the form back filled', async () => {
    const { context, page } = await fresh();
    await signIn(page, 'estudiante', 'equivocada');
    await expect.poll(() => toast(page, 'No se encontró ninguna cuenta activa con las credenciales proporcionadas.').count()).toBe(1);
    expect(await page.inputValue('#username')).toBe('estudiante');
    expect(await page.inputValue('#password')).toBe('equivocada');
    expect(route(page)).toBe('#/login');
    await context.close();
  });

  test('an unreachable server shows the generic failure', async () => {
    const { context, page } = await fresh();
    await page.route(`${platform.origin}/users/login/`, (r) => r.abort('connectionrefused'));
    await signIn(page, 'estudiante');
    await expect.poll(() => toast(page, 'Se produjo un error al hacer la solicitud.').count()).toBe(1);
    await context.close();
  });
});

describe('registration and recovery', () => {
  withFreshPlatform();
  test('policy first, then the form, the mailed code, and a first sign-in', async () => {
    const { context, page } = await fresh('/register');
    const accept = page.getByRole('button', { name: 'Aceptar las políticas de privacidad' });
    await expect.poll(() => page.locator('input[id^="checkbox-"]').count()).toBeGreaterThan(0);
    expect(await accept.isDisabled()).toBe(true);
    for (const box of await page.locator('input[id^="checkbox-"]').all()) await box.click();
    await accept.click();

    const email = `lucia.${Date.now()}@example.com`;
    await page.fill('#email', email);
    await page.fill('#username', 'lucia');
    await page.fill('#nombre', 'Lucía');
    await page.fill('#apellido', 'Pérez');
    await page.fill('#password', 'clave-segura-1');
    await page.fill('#rePassword', 'clave-segura-2');
    await page.getByRole('button', { name: 'Crear cuenta' }).click();
    await expect.poll(() => toast(page, 'Las contraseñas deben coincidir').count()).toBe(1);

    await page.fill('#rePassword', 'clave-segura-1');
    await page.getByRole('button', { name: 'Crear cuenta' }).click();
    await expect.poll(() => toast(page, `Te enviamos un correo electronico a ${email}`).count()).toBe(1);
    const code = codeIn(await platform.mailTo(email));
    await page.fill('input[placeholder="Código"]', code);
    await page.getByRole('button', { name: 'Verificar correo electrónico' }).click();
    await expect.poll(() => route(page)).toBe('#/login');

    await signIn(page, 'lucia', 'clave-segura-1');
    await expect.poll(() => route(page)).toBe('#/home');
    await context.close();
  });

  test('a duplicate user name shows the server reason verbatim', async () => {
    const { context, page } = await fresh('/register');
    await expect.poll(() => page.locator('input[id^="checkbox-"]').count()).toBeGreaterThan(0);
    for (const box of await page.locator('input[id^="checkbox-"]').all()) await box.click();
    await page.getByRole('button', { name: 'Aceptar las políticas de privacidad' }).click();
    for (const [id, value] of [['email', 'otra@example.com'], ['username', 'estudiante'], ['nombre', 'A'], ['apellido', 'B'], ['password', 'clave-segura-1'], ['rePassword', 'clave-segura-1']]) {
      await page.fill(`#${id}`, value);
    }
    const reply = page.waitForResponse((r) => r.url().endsWith('/users/register/'));
    await page.getByRole('button', { name: 'Crear cuenta' }).click();
    const { error } = await (await reply).json();
    expect(typeof error).toBe('string');
    await expect.poll(() => toast(page, error).count()).toBe(1);
    expect(await page.inputValue('#username')).toBe('estudiante');
    await context.close();
  });

  test('an unverified user asks for a new code and verifies', async () => {
    const { context, page } = await fresh();
    await signIn(page, 'nuevo');
    await expect.poll(() => route(page)).toBe('#/no_verificado');
    const email = `nuevo.${Date.now()}@example.com`;
    await page.fill('input[placeholder="Correo Electrónico"]', email);
    await page.getByRole('button', { name: 'Verificar' }).click();
    const code = codeIn(await platform.mailTo(email));
    await page.fill('input[placeholder="Código"]', code);
    await page.getByRole('button', { name: 'Verificar correo electrónico' }).click();
    await expect.poll(() => route(page)).toBe('#/login');
    await signIn(page, 'nuevo');
    await expect.poll(() => route(page)).toBe('#/home');
    await context.close();
  });

  test('recovery: mailed code, wrong code reason, new password, sign-in with it', async () => {
    const { context, page } = await fresh('/login');
    await page.getByRole('link', { name: 'Recupérala aquí' }).click();

    const { access } = await platform.login('estudiante');
    const self = JSON.parse(Buffer.from(access.split('.')[1], 'base64url').toString());
    const account = await (await fetch(`${platform.origin}/users/solo_user/${self.user_id}/`, { headers: { Authorization: `Bearer ${access}` } })).json();

    await page.fill('input[placeholder="Correo Electrónico"]', account.email);
    await page.getByRole('button', { name: 'Recuperar' }).click();
    const mail = await platform.mailTo(account.email);
    expect(mail).toContain('estudiante');
    const code = codeIn(mail);

    await page.fill('input[placeholder="Codigo"]', code === '000000' ? '111111' : '000000');
    const wrong = page.waitForResponse((r) => r.url().endsWith('/users/veri_update_password/'));
    await page.getByRole('button', { name: 'Recuperar' }).click();
    const { status } = await (await wrong).json();
    await expect.poll(() => toast(page, status).count()).toBe(1);

    await page.fill('input[placeholder="Codigo"]', code);
    await page.getByRole('button', { name: 'Recuperar' }).click();
    await page.fill('#password', 'otra-clave-77');
    await page.fill('#rePassword', 'otra-clave-77');
    await page.getByRole('button', { name: 'Actualizar contraseña' }).click();
    await expect.poll(() => route(page)).toBe('#/login');

    await signIn(page, 'estudiante', 'otra-clave-77');
    await expect.poll(() => route(page)).toBe('#/home');
    await context.close();
  });
});

describe('signed in', () => {
  withFreshPlatform();
  test('sign-out returns to /login; admin links only for staff', async () => {
    const { context, page } = await fresh();
    await signIn(page, 'admin');
    await expect.poll(() => route(page)).toBe('#/home');
    await page.goto(`${uiOrigin}/#/no_verificado`);
    await expect.poll(() => page.getByRole('link', { name: 'Usuarios' }).count()).toBe(1);
    expect(await page.getByRole('link', { name: 'Cursos', exact: true }).getAttribute('href')).toBe('#/admin/cursos/');
    await page.screenshot({ path: path.join(artifactsDir, 'navbar-admin.png') });

    await page.getByRole('button', { name: 'Menú de usuario' }).click();
    const logout = page.waitForResponse((r) => r.url().endsWith('/users/logout/') && r.request().method() === 'PUT');
    await page.getByRole('menuitem', { name: 'CERRAR SESIÓN' }).click();
    expect((await logout).ok()).toBe(true);
    await expect.poll(() => route(page)).toBe('#/login');

    await signIn(page, 'nuevo');
    await expect.poll(() => route(page)).toBe('#/no_verificado');
    await expect.poll(() => page.getByText('Hola, nuevo.').count()).toBe(1);
    expect(await page.getByRole('link', { name: 'Usuarios' }).count()).toBe(0);
    await context.close();
  });

  test('the public policy page renders markup as text and every box ticked', async () => {
    const { access } = await platform.login('admin');
    const auth = { Authorization: `Bearer ${access}`, 'Content-Type': 'application/json' };
    await fetch(`${platform.origin}/users/add/politica/`, { method: 'POST', headers: auth, body: JSON.stringify({ titulo: 'Sección de prueba' }) });
    const sections = await (await fetch(`${platform.origin}/users/get/politica/`)).json();
    const added = sections.find((s: { titulo: string }) => s.titulo === 'Sección de prueba');
    await fetch(`${platform.origin}/users/add_item/${added.id}/`, {
      method: 'POST',
      headers: auth,
      body: JSON.stringify({ texto: 'Uno **negrita**<br/>dos <img src=x onerror="window.__pwned=1">' }),
    });

    const { context, page } = await fresh('/politicas/aceptadas');
    const item = page.locator('li', { hasText: 'Uno' }).filter({ has: page.locator('strong', { hasText: 'negrita' }) });
    await expect.poll(() => item.count()).toBe(1);
    expect(await item.innerText()).toContain('<img src=x onerror="window.__pwned=1">');
    expect(await page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
    const boxes = page.locator('input[id^="checkbox-"]');
    expect(await boxes.evaluateAll((els) => els.every((e) => (e as HTMLInputElement).checked))).toBe(true);
    await page.screenshot({ path: path.join(artifactsDir, 'policy-page.png'), fullPage: true });
    await page.getByRole('link', { name: 'Volver atrás' }).click();
    await expect.poll(() => route(page)).toBe('#/login');
    await context.close();
  });
});
