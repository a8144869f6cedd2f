import { afterEach, beforeEach, expect, test } from 'vitest';
import { act, screen } from '@testing-library/react';
import { useNavigate } from 'react-router-dom';
import { authClient, publicClient } from '../frame/session/clients';
import { useSessionStore } from '../frame/session/sessionStore';
import { fakeServer } from '../testing/fakeServer';
import { tokenExpiringIn } from '../testing/tokens';
import { ReviewListScreen } from './screens';
import { renderScreen } from './testScreen';

let server: ReturnType<typeof fakeServer>;
let go: (to: string) => void = () => {};

function Navigator() {
  go = useNavigate();
  return null;
}

beforeEach(() => {
  useSessionStore.getState().setToken(tokenExpiringIn(3600), 'r');
  const course = (id: number) => () => ({ status: 200, body: { id, titulo: `Curso ${id}` } });
  server = fakeServer([publicClient, authClient], {
    'GET /get/solo/curso/1/': course(1),
    'GET /get/solo/curso/4/': course(4),
    'GET /allowed/reviews/1/': () => ({ status: 200, body: [{ id: 1, user: 'ana', content: 'Muy bueno', rating: 5 }] }),
    'GET /allowed/reviews/4/': () => ({ status: 200, body: [] }),
  });
});
afterEach(() => {
  server.restore();
  useSessionStore.getState().logout();
});

test('a screen whose keys carry no course id asks again when the address names another course', async () => {
  renderScreen({ '/reviews/:id': [<Navigator key="n" />, <ReviewListScreen key="s" />] }, '/reviews/1');
  // The screen's module loads lazily, which takes a while the first time.
  expect(await screen.findByText('Muy bueno', {}, { timeout: 5000 })).toBeTruthy();
  act(() => go('/reviews/4'));
  expect(await screen.findByText('Por el momento, no tenemos ninguna reseña disponible.')).toBeTruthy();
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Reseñas de Curso 4');
});
