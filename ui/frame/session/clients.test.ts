import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { authClient, navigation, publicClient } from './clients';
import { useSessionStore } from './sessionStore';
import { InvalidTokenError } from './token';
import { logoutUser } from '../../api/session';
import { fakeServer } from '../../testing/fakeServer';
import { tokenExpiringIn } from '../../testing/tokens';

const ORIGIN = 'http://127.0.0.1:8000';
let server: ReturnType<typeof fakeServer>;
let reload: ReturnType<typeof vi.spyOn>;

function serve(routes: Parameters<typeof fakeServer>[1]) {
  server = fakeServer([publicClient, authClient], routes);
  return server.requests;
}

const ok = () => ({ status: 200, body: {} });
const renewed = { access: tokenExpiringIn(900, { username: 'renewed' }), refresh: 'refresh-2' };

beforeEach(() => {
  // Whole seconds, so that "300 s left" is exactly the margin.
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-16T12:00:00Z'));
  reload = vi.spyOn(navigation, 'reloadAtLogin').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  server?.restore();
  useSessionStore.getState().logout();
});

describe('authClient request hook', () => {
  test('sends only the bearer header (plus the body type) and joins paths with one slash', async () => {
    const access = tokenExpiringIn(3600);
    useSessionStore.getState().setToken(access, 'refresh-1');
    const requests = serve({ 'PUT /users/logout/': ok, 'POST /x/': ok });
    await authClient.put('users/logout/', undefined, { headers: { 'X-Extra': 'dropped' } });
    await authClient.post('/x/', { a: 1 });
    expect(requests.map((r) => r.url)).toEqual([`${ORIGIN}/users/logout/`, `${ORIGIN}/x/`]);
    // Axios adds a body type for PUT, which its browser adapter drops when there is no body.
    expect(Object.keys(requests[0].headers).filter((h) => h !== 'Content-Type')).toEqual(['Authorization']);
    expect(requests[0].headers.Authorization).toBe(`Bearer ${access}`);
    expect(requests[1].headers['Content-Type']).toMatch(/^application\/json/);
  });

  test.each([
    [299, true],
    [300, false],
    [-3600, true],
  ])('a token with %i s left renews: %s', async (secondsLeft, renews) => {
    const old = tokenExpiringIn(secondsLeft);
    useSessionStore.getState().setToken(old, 'refresh-1');
    const requests = serve({ 'POST /users/refresh/': () => ({ status: 200, body: renewed }), 'GET /y/': ok });
    await authClient.get('/y/');
    const refreshes = requests.filter((r) => r.url.endsWith('/users/refresh/'));
    expect(refreshes.length).toBe(renews ? 1 : 0);
    if (renews) {
      expect(refreshes[0].body).toEqual({ refresh: 'refresh-1' });
      expect(refreshes[0].headers.Authorization).toBeUndefined();
      expect(useSessionStore.getState()).toMatchObject({ access: renewed.access, refresh: 'refresh-2', isAuth: true });
    }
    // The request that triggered the renewal still carries the token it read.
    expect(requests.at(-1)!.headers.Authorization).toBe(`Bearer ${old}`);
  });

  test('the request after a renewal carries the new token', async () => {
    useSessionStore.getState().setToken(tokenExpiringIn(-60), 'refresh-1');
    const requests = serve({ 'POST /users/refresh/': () => ({ status: 200, body: renewed }), 'GET /y/': ok });
    await authClient.get('/y/');
    await authClient.get('/y/');
    expect(requests.at(-1)!.headers.Authorization).toBe(`Bearer ${renewed.access}`);
  });

  test('a refused renewal logs out on the server, then locally, reloads at login, and still sends the request', async () => {
    const old = tokenExpiringIn(10);
    useSessionStore.getState().setToken(old, 'refresh-1');
    const requests = serve({
      'POST /users/refresh/': () => ({ status: 401, body: { detail: 'expired' } }),
      'POST /users/logout/': ok,
      'GET /y/': ok,
    });
    await authClient.get('/y/');
    expect(requests.map((r) => `${r.method} ${new URL(r.url).pathname}`)).toEqual([
      'POST /users/refresh/',
      'POST /users/logout/',
      'GET /y/',
    ]);
    expect(requests[1].body).toBeUndefined();
    expect(useSessionStore.getState()).toMatchObject({ access: '', refresh: '', isAuth: false });
    expect(reload).toHaveBeenCalledOnce();
    expect(requests[2].headers.Authorization).toBe(`Bearer ${old}`);
  });

  test('when forcedLogout fails too, the request is not sent and the session stays', async () => {
    const old = tokenExpiringIn(10);
    useSessionStore.getState().setToken(old, 'refresh-1');
    const requests = serve({}); // nothing answers: network errors
    await expect(authClient.get('/y/')).rejects.toThrow();
    expect(requests.map((r) => new URL(r.url).pathname)).toEqual(['/users/refresh/', '/users/logout/']);
    expect(useSessionStore.getState()).toMatchObject({ access: old, refresh: 'refresh-1', isAuth: true });
    expect(reload).not.toHaveBeenCalled();
  });

  test('without a decodable token the request fails before it is sent', async () => {
    const requests = serve({ 'PUT /users/logout/': ok });
    await expect(logoutUser()).rejects.toBeInstanceOf(InvalidTokenError);
    useSessionStore.getState().setToken('not-a-token', 'r');
    await expect(logoutUser()).rejects.toBeInstanceOf(InvalidTokenError);
    expect(requests).toEqual([]);
  });
});

test('publicClient sends no bearer header and never renews', async () => {
  useSessionStore.getState().setToken(tokenExpiringIn(-60), 'refresh-1');
  const requests = serve({ 'GET /users/get/update/1/': () => ({ status: 200, body: { version: 330 } }) });
  await publicClient.get('users/get/update/1/');
  expect(requests).toHaveLength(1);
  expect(requests[0].headers.Authorization).toBeUndefined();
});
