import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { authClient, navigation, publicClient } from './clients';
import { currentAccessToken, memorySession, useSessionStore } from './sessionStore';
import { fakeServer } from '../../testing/fakeServer';
import { tokenExpiringIn } from '../../testing/tokens';

let server: ReturnType<typeof fakeServer> | undefined;
beforeEach(() => {
  vi.spyOn(navigation, 'reloadAtLogin').mockImplementation(() => {});
});
afterEach(() => {
  server?.restore();
  memorySession.release();
  useSessionStore.getState().logout();
});

test('a session held in memory is sent instead of the stored one and never reaches storage', async () => {
  useSessionStore.getState().setToken(tokenExpiringIn(3600, { username: 'stored' }), 'stored-refresh');
  const storedBefore = localStorage.getItem('auth');
  const held = tokenExpiringIn(3600, { username: 'held' });
  memorySession.hold(held, 'refresh_token');
  server = fakeServer([authClient], { 'GET /users/log/3/': () => ({ status: 200, body: [] }) });
  await authClient.get('/users/log/3/');
  expect(server.requests[0].headers.Authorization).toBe(`Bearer ${held}`);
  expect(currentAccessToken()).toBe(held);
  expect(localStorage.getItem('auth')).toBe(storedBefore);
  memorySession.release();
  expect(currentAccessToken()).toBe(useSessionStore.getState().access);
});

test('a held session that cannot be renewed ends in memory and leaves the stored session alone', async () => {
  const stored = tokenExpiringIn(3600, { username: 'stored' });
  useSessionStore.getState().setToken(stored, 'stored-refresh');
  memorySession.hold(tokenExpiringIn(10), 'refresh_token');
  server = fakeServer([publicClient, authClient], {
    'POST /users/refresh/': () => ({ status: 401, body: { detail: 'invalid' } }),
    'POST /users/logout/': () => ({ status: 200, body: {} }),
    'GET /y/': () => ({ status: 200, body: {} }),
  });
  await authClient.get('/y/');
  expect(server.requests[0].body).toEqual({ refresh: 'refresh_token' });
  expect(currentAccessToken()).toBe(stored);
  expect(useSessionStore.getState()).toMatchObject({ access: stored, refresh: 'stored-refresh', isAuth: true });
  expect(navigation.reloadAtLogin).toHaveBeenCalledOnce();
});
