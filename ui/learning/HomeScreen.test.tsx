import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, within } from '@testing-library/react';
import toast from 'react-hot-toast';
import { authClient, publicClient } from '../frame/session/clients';
import { useSessionStore } from '../frame/session/sessionStore';
import { useCourseSearchStore } from '../frame/navigation/searchStores';
import { fakeServer } from '../testing/fakeServer';
import { tokenExpiringIn } from '../testing/tokens';
import type { Course } from '../api/courses';
import { HomeScreen } from './HomeScreen';
import { renderScreen } from './testScreen';

const course = (id: number, extra: Partial<Course> = {}): Course => ({
  id,
  titulo: `Curso ${id}`,
  autor: 'Ana',
  duracion: 3,
  url: '',
  image: `/media/${id}.png`,
  rating: null,
  episodios: [{ id: id * 10 }],
  crear_review_id: 0,
  ...extra,
});
const catalogue = [course(1, { rating: 4.5, url: 'https://video.example/1' }), course(2), course(3, { episodios: [] })];
let server: ReturnType<typeof fakeServer>;

beforeEach(() => {
  useSessionStore.getState().setToken(tokenExpiringIn(3600, { user_id: 7 }), 'r');
  server = fakeServer([publicClient, authClient], {
    'GET /get/cursos/': () => ({ status: 200, body: catalogue }),
    'GET /users/solo_user/7/': () => ({ status: 200, body: { id: 7, mat: [1, '2'] } }),
    'GET /search/curso/': (req) =>
      new URL(req.url).searchParams.get('query') === 'sin'
        ? { status: 200, body: { cursos: [] } }
        : { status: 200, body: { cursos: [course(3, { episodios: [] }), course(2)] } },
  });
});
afterEach(() => {
  server.restore();
  useSessionStore.getState().logout();
  useCourseSearchStore.getState().setSearchTerm('');
});

const cards = () => screen.getAllByRole('article');
const titles = () => cards().map((c) => within(c).getByRole('heading').textContent);

test('cards open by mat, the catalogue without courses lacking episodes, hits only when there are some', async () => {
  const toastError = vi.spyOn(toast, 'error');
  renderScreen({ '/home': <HomeScreen /> }, '/home');
  await screen.findAllByRole('article');
  expect(titles()).toEqual(['Curso 1', 'Curso 2']);

  const [open, locked] = cards();
  expect(within(open).getByRole('link', { name: /Ingresar/ }).getAttribute('href')).toBe('/solo/10/1');
  expect(within(open).getByRole('link', { name: /Crear reseña/ }).getAttribute('href')).toBe('/create/review/1');
  expect(within(open).getByRole('link', { name: 'Presentación del curso' }).getAttribute('href')).toBe('/marketing/1');
  expect(within(open).getByText('4.5 / 5.00')).toBeTruthy();
  // a numeric string in mat does not open course 2
  expect(within(locked).queryByRole('link', { name: /Crear reseña/ })).toBeNull();
  expect(within(locked).queryByRole('link', { name: 'Presentación del curso' })).toBeNull();
  expect(within(locked).queryByText(/\/ 5\.00/)).toBeNull();
  fireEvent.click(within(locked).getByRole('button', { name: /Ingresar/ }));
  expect(toastError).toHaveBeenLastCalledWith('No tienes permisos para acceder a este curso.');

  act(() => useCourseSearchStore.getState().setSearchTerm('sin'));
  await new Promise((r) => setTimeout(r, 20));
  expect(titles()).toEqual(['Curso 1', 'Curso 2']);

  act(() => useCourseSearchStore.getState().setSearchTerm('curso'));
  await vi.waitFor(() => expect(titles()).toEqual(['Curso 3', 'Curso 2']));
  fireEvent.click(within(cards()[1]).getByRole('button', { name: /Ingresar/ }));
  expect(toastError).toHaveBeenLastCalledWith('No tienes permisos para acceder a este curso');
  expect(server.requests.map((r) => r.url).filter((u) => u.includes('search'))).toEqual([
    'http://127.0.0.1:8000/search/curso/?query=sin',
    'http://127.0.0.1:8000/search/curso/?query=curso',
  ]);
});

test('a catalogue that cannot be loaded shows the error view', async () => {
  server.restore();
  server = fakeServer([publicClient, authClient], {
    'GET /users/solo_user/7/': () => ({ status: 200, body: { id: 7 } }),
  });
  renderScreen({ '/home': <HomeScreen /> }, '/home');
  expect(await screen.findByText('Hubo un error')).toBeTruthy();
  expect(screen.getByRole('link', { name: 'Volver a home' }).getAttribute('href')).toBe('/home');
});
