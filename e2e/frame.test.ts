import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import path from 'node:path';
import { launchBrowser, newPage } from './support/browser';
import { startPlatform, type Platform } from './support/platform';
import { artifactsDir, suiteEnv } from './support/env';

let browser: Browser;
const { uiOrigin } = suiteEnv();

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

async function openAt(page: Page, route: string) {
  await page.goto(`${uiOrigin}/#${route}`);
}

const hasDarkWrapper = (page: Page) => page.evaluate(() => document.querySelector('#root > div')?.className === 'dark');

describe('with the current version published', () => {
  let platform: Platform;
  beforeAll(async () => {
    platform = await startPlatform();
  });
  afterAll(async () => {
    await platform?.stop();
  });

  test('the landing screen offers sign-in and registration, dark on a first start, theme kept across reloads', async () => {
    const { context, page } = await newPage(browser);
    await openAt(page, '/');
    await expect.poll(() => page.locator('h1', { hasText: 'TIZAVEL' }).count()).toBe(1);
    expect(await page.getByRole('link', { name: 'Iniciar sesión' }).getAttribute('href')).toBe('#/login');
    expect(await page.getByRole('link', { name: 'Crear una cuenta' }).getAttribute('href')).toBe('#/register');
    expect(await hasDarkWrapper(page)).toBe(true);
    await page.screenshot({ path: path.join(artifactsDir, 'landing-dark.png') });

    await page.locator('[data-theme-icon="moon"]').click();
    expect(await hasDarkWrapper(page)).toBe(false);
    await page.reload();
    await expect.poll(() => page.locator('[data-theme-icon="sun"]').count()).toBe(1);
    expect(await hasDarkWrapper(page)).toBe(false);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('theme'))) ?? 'null')).toEqual({
      state: { darkMode: false },
      version: 0,
    });
    await page.screenshot({ path: path.join(artifactsDir, 'landing-light.png') });
    await context.close();
  });

  test('signed out, /home goes to /login; a student on /admin/users goes to /home', async () => {
    const { context, page } = await newPage(browser);
    await openAt(page, '/home');
    await expect.poll(() => new URL(page.url()).hash).toBe('#/login');

    const pair = await platform.login('estudiante');
    await page.evaluate(
      (p) => localStorage.setItem('auth', JSON.stringify({ state: { access: p.access, refresh: p.refresh, isAuth: true }, version: 0 })),
      pair,
    );
    // A fresh load, so the interface reads the stored session at start.
    await page.goto('about:blank');
    await openAt(page, '/admin/users');
    await expect.poll(() => new URL(page.url()).hash).toBe('#/home');
    await context.close();
  });

  test('a location matching no route shows nothing', async () => {
    const { context, page } = await newPage(browser);
    await openAt(page, '/no/such/route');
    await page.waitForTimeout(300);
    expect(await page.locator('#root nav').count()).toBe(0);
    expect((await page.locator('#root').innerText()).trim()).toBe('');
    await context.close();
  });
});

describe('with a newer version published', () => {
  let platform: Platform;
  beforeAll(async () => {
    platform = await startPlatform({ publishedVersion: 331 });
  });
  afterAll(async () => {
    await platform?.stop();
  });

  test('only the update notice is shown, naming the version with dots', async () => {
    const { context, page } = await newPage(browser);
    await openAt(page, '/');
    const notice = page.getByText('Para verificar que estás en la versión correcta');
    await expect.poll(() => notice.count()).toBe(1);
    expect((await notice.innerText()).trim()).toMatch(/3\.3\.1$/);
    expect(await page.locator('nav').count()).toBe(0);
    await page.screenshot({ path: path.join(artifactsDir, 'update-notice.png') });
    await context.close();
  });
});
