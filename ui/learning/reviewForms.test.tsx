import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import toast from 'react-hot-toast';
import { authClient, publicClient } from '../frame/session/clients';
import { useSessionStore } from '../frame/session/sessionStore';
import { fakeServer } from '../testing/fakeServer';
import { tokenExpiringIn } from '../testing/tokens';
import { CreateReviewScreen } from './CreateReviewScreen';
import { ReviewPrompt } from './ReviewPrompt';
import { renderScreen } from './testScreen';
import type { Course } from '../api/courses';

const course: Course = {
  id: 7,
  titulo: 'Álgebra',
  autor: 'Ana',
  duracion: 3,
  image: '/media/a.png',
  rating: null,
  episodios: [{ id: 1 }],
  crear_review_id: 1,
};
let server: ReturnType<typeof fakeServer>;
let sent: number;

function serve(addStatus: number) {
  sent = 0;
  server = fakeServer([publicClient, authClient], {
    'GET /get_reviews/7/': () => ({ status: 200, body: { in_review: false } }),
    'GET /get/solo/curso/7/': () => ({ status: 200, body: course }),
    'POST /add/reviews/7/': () => {
      sent += 1;
      return { status: addStatus, body: {} };
    },
  });
}

function renderAt(element: React.ReactNode, path: string) {
  return renderScreen({ '/create/review/:id': element, '/solo/:id/:cursoId': element, '/home': <p>home screen</p> }, path);
}

beforeEach(() => useSessionStore.getState().setToken(tokenExpiringIn(3600), 'r'));
afterEach(() => {
  server?.restore();
  useSessionStore.getState().logout();
});

const textArea = () => screen.getByPlaceholderText('Escribe aqui!') as HTMLTextAreaElement;
const submit = () => screen.getByRole('button', { name: 'Crear reseña' }) as HTMLButtonElement;
const star = (value: string) => screen.getByDisplayValue(value) as HTMLInputElement;

test('the form counts down from 280, refuses an overflowing change whole, and needs text and a rating', async () => {
  serve(200);
  renderAt(<CreateReviewScreen />, '/create/review/7');
  await screen.findByText('Deja una reseña del curso Álgebra');
  expect(screen.getByText('Caracteres restantes: 280 / 280')).toBeTruthy();
  expect(submit().disabled).toBe(true);

  fireEvent.change(textArea(), { target: { value: 'diez letra' } });
  expect(screen.getByText('Caracteres restantes: 270 / 280')).toBeTruthy();
  fireEvent.change(textArea(), { target: { value: 'diez letra' + 'x'.repeat(271) } });
  expect(textArea().value).toBe('diez letra');
  expect(submit().disabled).toBe(true);

  fireEvent.click(star('3'));
  expect(submit().disabled).toBe(false);
  fireEvent.click(star('3'), { clientX: 10, clientY: 10 }); // a pointer click on the chosen value clears it
  expect(submit().disabled).toBe(true);
});

describe('outcome of sending', () => {
  test.each([
    ['CreateReviewScreen', 200, '/create/review/7', 'success', 'Reseña creada, ¡gracias!', true],
    ['CreateReviewScreen', 500, '/create/review/7', 'error', 'Hubo un error al mandar la peticion', false],
    ['ReviewPrompt', 200, '/solo/1/7', 'success', 'Reseña creada, ¡gracias!', false],
    ['ReviewPrompt', 500, '/solo/1/7', 'error', 'Hubo un error', false],
  ] as const)('%s, server answers %i: %s toast "%s", to /home: %s', async (where, status, path, kind, text, toHome) => {
    serve(status);
    const raised = vi.spyOn(toast, kind);
    const element = where === 'ReviewPrompt' ? <ReviewPrompt course={course} courseId={7} /> : <CreateReviewScreen />;
    renderAt(element, path);
    await screen.findByPlaceholderText('Escribe aqui!');
    fireEvent.change(textArea(), { target: { value: '  ' } });
    fireEvent.click(star('0.5'));
    fireEvent.click(submit());
    await waitFor(() => expect(raised).toHaveBeenCalled());
    expect(raised.mock.calls[0][0]).toBe(text);
    expect(sent).toBe(1);
    expect(server.requests.find((r) => r.method === 'POST')!.body).toEqual({ content: '  ', rating: 0.5 });
    expect(screen.queryByText('home screen') !== null).toBe(toHome);
  });
});
