import { beforeEach, describe, expect, test, vi } from 'vitest';

// The store reads local storage when its module is created, so every case
// loads a fresh copy after arranging storage.
async function freshStore() {
  vi.resetModules();
  return (await import('./sessionStore')).useSessionStore;
}

describe('SessionStore persistence under "auth"', () => {
  beforeEach(() => localStorage.clear());

  test('restores a stored signed-in session before anything renders', async () => {
    localStorage.setItem('auth', JSON.stringify({ state: { access: 'a.b.c', refresh: 'r', isAuth: true }, version: 0 }));
    const store = await freshStore();
    expect(store.getState()).toMatchObject({ access: 'a.b.c', refresh: 'r', isAuth: true });
  });

  test('ignores a stored value of another version', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    localStorage.setItem('auth', JSON.stringify({ state: { access: 'a.b.c', refresh: 'r', isAuth: true }, version: 1 }));
    const store = await freshStore();
    expect(store.getState()).toMatchObject({ access: '', refresh: '', isAuth: false });
    expect(error).toHaveBeenCalled();
  });

  test('members missing from storage keep their initial values', async () => {
    localStorage.setItem('auth', JSON.stringify({ state: { access: 'only-access' }, version: 0 }));
    const store = await freshStore();
    expect(store.getState()).toMatchObject({ access: 'only-access', refresh: '', isAuth: false });
  });

  test('setToken and logout rewrite the whole stored value', async () => {
    const store = await freshStore();
    store.getState().setToken('x.y.z', 'ref');
    expect(JSON.parse(localStorage.getItem('auth')!)).toEqual({
      state: { access: 'x.y.z', refresh: 'ref', isAuth: true },
      version: 0,
    });
    store.getState().logout();
    expect(JSON.parse(localStorage.getItem('auth')!)).toEqual({
      state: { access: '', refresh: '', isAuth: false },
      version: 0,
    });
  });

  test.each([
    ['x.y.z', '', false],
    ['', 'ref', false],
    ['x.y.z', 'ref', true],
  ])('setToken(%j, %j) sets isAuth %s', async (access, refresh, isAuth) => {
    const store = await freshStore();
    store.getState().setToken(access, refresh);
    expect(store.getState().isAuth).toBe(isAuth);
    expect(store.getState().access).toBe(access);
  });
});
