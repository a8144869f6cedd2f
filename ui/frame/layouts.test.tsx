import { afterEach, describe, expect, test } from 'vitest';
import { act, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { AdminLayout, StudentLayout } from './layouts';
import { useSessionStore } from './session/sessionStore';
import { makeToken } from '../testing/tokens';

function renderAt(path: string) {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="/login" element={<p>login screen</p>} />
        <Route element={<StudentLayout />}>
          <Route path="/home" element={<p>home screen</p>} />
        </Route>
        <Route path="/admin" element={<AdminLayout />}>
          <Route path="users" element={<p>users screen</p>} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}

afterEach(() => useSessionStore.getState().logout());

describe('StudentLayout', () => {
  test('signed out goes to /login; signed in shows the screen; signing out redirects at once', () => {
    renderAt('/home');
    expect(screen.getByText('login screen')).toBeTruthy();

    useSessionStore.getState().setToken(makeToken({ exp: 9e9, is_staff: false }), 'r');
    renderAt('/home');
    expect(screen.getByText('home screen')).toBeTruthy();
    act(() => useSessionStore.getState().logout());
    expect(screen.queryByText('home screen')).toBeNull();
  });
});

describe('AdminLayout', () => {
  test.each([
    ['a staff token', makeToken({ exp: 9e9, is_staff: true }), 'users screen'],
    ['a student token', makeToken({ exp: 9e9, is_staff: false }), 'home screen'],
    ['a token without the claim', makeToken({ exp: 9e9 }), 'home screen'],
    ['no token at all', '', 'login screen'],
    ['an undecodable token', 'garbage', 'login screen'],
  ])('with %s shows the %s', (_what, token, expected) => {
    useSessionStore.getState().setToken(token, token ? 'r' : '');
    renderAt('/admin/users');
    expect(screen.getByText(expected)).toBeTruthy();
  });
});
