import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, within } from '@testing-library/react';
import { authClient, publicClient } from '../frame/session/clients';
import { useSessionStore } from '../frame/session/sessionStore';
import { useEpisodeSearchStore } from '../frame/navigation/searchStores';
import { fakeServer } from '../testing/fakeServer';
import { tokenExpiringIn } from '../testing/tokens';
import { useCurrentEpisodeStore } from './currentEpisodeStore';
import { renderScreen } from './testScreen';

// The player stands in as the current episode's id: the page decides what
// takes its place, the player itself is tested on its own.
vi.mock('./VideoPlayer', async () => {
  const { useCurrentEpisodeStore } = await import('./currentEpisodeStore');
  return {
    preloadStreamPlayer: () => {},
    VideoPlayer: () => <p>playing {useCurrentEpisodeStore((s) => s.inicial)}</p>,
  };
});
const { CoursePage } = await import('./CoursePage');

const episode = (id: number) => ({ id, titulo: `Clase ${id}`, modulo: 'M', url: `https://v/${id}` });
let reviewed: boolean;
let server: ReturnType<typeof fakeServer>;

beforeEach(() => {
  reviewed = false;
  useSessionStore.getState().setToken(tokenExpiringIn(3600), 'r');
  useCurrentEpisodeStore.getState().setId('99');
  server = fakeServer([publicClient, authClient], {
    'GET /get/episodios/7/': () => ({ status: 200, body: [episode(11), episode(12), episode(13)] }),
    'GET /get_reviews/7/': () => ({ status: 200, body: { in_review: reviewed } }),
    'GET /get/solo/curso/7/': () => ({ status: 200, body: { id: 7, titulo: 'Álgebra', crear_review_id: 12 } }),
    'POST /add/reviews/7/': () => {
      reviewed = true;
      return { status: 200, body: {} };
    },
    'GET /search/episodio/7/': (req) =>
      new URL(req.url).searchParams.get('query') === 'tres'
        ? { status: 200, body: { videos: [episode(13)] } }
        : { status: 200, body: { videos: [] } },
  });
});
afterEach(() => {
  server.restore();
  useSessionStore.getState().logout();
  useEpisodeSearchStore.getState().setSearchTerm('');
});

const entry = (name: string) => within(screen.getByRole('list', { name: 'Episodios' })).getByRole('button', { name });
const entries = () => within(screen.getByRole('list', { name: 'Episodios' })).getAllByRole('button').map((b) => b.textContent);
const prompt = /Para continuar viendo, por favor deja una reseña del curso Álgebra/;
// The prompt's module loads lazily, which takes a while the first time.
const lazyLoad = { timeout: 5000 };

test('the address picks the episode; the gate episode asks for a review until one is sent', async () => {
  renderScreen({ '/solo/:id/:cursoId': <CoursePage /> }, '/solo/11/7');
  expect(await screen.findByText('playing 11', {}, lazyLoad)).toBeTruthy();
  expect(entry('Clase 11').getAttribute('aria-current')).toBe('true');

  fireEvent.click(entry('Clase 12'));
  expect(await screen.findByText(prompt, {}, lazyLoad)).toBeTruthy();
  expect(entry('Clase 12').getAttribute('aria-current')).toBe('true');
  expect(screen.getByTestId('where').textContent).toBe('/solo/11/7');

  fireEvent.click(entry('Clase 11'));
  expect(screen.getByText('playing 11')).toBeTruthy();

  fireEvent.click(entry('Clase 12'));
  fireEvent.change(await screen.findByPlaceholderText('Escribe aqui!', {}, lazyLoad), { target: { value: 'Muy bueno' } });
  fireEvent.click(screen.getByDisplayValue('4'));
  fireEvent.click(screen.getByRole('button', { name: 'Crear reseña' }));
  expect(await screen.findByText('playing 12', {}, lazyLoad)).toBeTruthy();
});

test('episode search shows hits only when there are some', async () => {
  renderScreen({ '/solo/:id/:cursoId': <CoursePage /> }, '/solo/11/7');
  await screen.findByText('playing 11');
  act(() => useEpisodeSearchStore.getState().setSearchTerm('tres'));
  await vi.waitFor(() => expect(entries()).toEqual(['Clase 13']));
  act(() => useEpisodeSearchStore.getState().setSearchTerm('nada'));
  await vi.waitFor(() => expect(entries()).toEqual(['Clase 11', 'Clase 12', 'Clase 13']));
});

test('a list that cannot be loaded leads to the landing route', async () => {
  renderScreen({ '/solo/:id/:cursoId': <CoursePage />, '/': <p>landing</p> }, '/solo/11/8');
  expect(await screen.findByText('landing')).toBeTruthy();
});
