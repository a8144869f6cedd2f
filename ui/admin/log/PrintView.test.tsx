import { afterEach, expect, test, vi } from 'vitest';
import { render, screen, waitFor } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { HashRouter, Route, Routes } from 'react-router-dom';
import { authClient } from '../../frame/session/clients';
import { currentAccessToken, useSessionStore } from '../../frame/session/sessionStore';
import { fakeServer } from '../../testing/fakeServer';
import { tokenExpiringIn } from '../../testing/tokens';
import { ActivityLogScreen } from './ActivityLogScreen';

let server: ReturnType<typeof fakeServer> | undefined;
afterEach(() => server?.restore());

const LOG = [
  { id: 1, date: '2023-10-05T21:03:04Z', data: 'El usuario inicio sesión en la PC' },
  { id: 12, date: '2023-10-05T21:04:00Z', data: 'El usuario ana vio el video Intro' },
  { id: 34, date: '2023-10-05T21:05:00Z', data: 'El usuario cerro sesión' },
];
const ANA = { id: 17, username: 'ana', email: 'ana@example.com', nombre: 'Ana', apellido: 'Paz', is_active: true, email_verificado: true };

test('the print view uses the address token from memory only, hides it, lists the chosen entries and prints after 1000 ms', async () => {
  const token = tokenExpiringIn(3600, { username: 'admin', is_staff: true });
  server = fakeServer([authClient], {
    'GET /users/log/17/': () => ({ status: 200, body: LOG }),
    'GET /users/solo_user/17/': () => ({ status: 200, body: ANA }),
  });
  const print = vi.fn();
  vi.stubGlobal('print', print);
  window.history.replaceState(null, '', `/#/admin/log/17/si/${token}/ana/12,34/`);

  render(
    <QueryClientProvider client={new QueryClient()}>
      <HashRouter>
        <Routes>
          <Route path="admin/log/:id/:is/:token/:u/:ids" element={<ActivityLogScreen />} />
        </Routes>
      </HashRouter>
    </QueryClientProvider>,
  );

  expect(window.location.hash).toBe('#/admin/log/17/si/token/ana/12,34/');
  await screen.findByText('El usuario cerro sesión');
  expect(document.querySelectorAll('[data-log-entry]')).toHaveLength(2);
  expect(screen.queryByText('El usuario inicio sesión en la PC')).toBeNull();
  expect(document.title).toBe('ana');
  expect(server.requests.every((r) => r.headers.Authorization === `Bearer ${token}`)).toBe(true);
  expect(currentAccessToken()).toBe(token);
  expect(useSessionStore.getState().access).toBe('');
  expect(localStorage.getItem('auth') ?? '').not.toContain(token);

  expect(print).not.toHaveBeenCalled();
  await waitFor(() => expect(print).toHaveBeenCalledOnce(), { timeout: 2000 });
  vi.unstubAllGlobals();
});
