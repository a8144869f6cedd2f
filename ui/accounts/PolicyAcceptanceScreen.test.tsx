import { afterEach, expect, test } from 'vitest';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router-dom';
import { PolicyAcceptanceScreen } from './PolicyAcceptanceScreen';
import { authClient, publicClient } from '../frame/session/clients';
import { fakeServer } from '../testing/fakeServer';
import type { Policy } from '../api/policies';

let server: ReturnType<typeof fakeServer> | undefined;
afterEach(() => server?.restore());

function setup(lists: Policy[][]) {
  let call = 0;
  server = fakeServer([publicClient, authClient], {
    'GET /users/get/politica/': () => ({ status: 200, body: lists[Math.min(call++, lists.length - 1)] }),
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <PolicyAcceptanceScreen onAccept={() => {}} />
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return { reload: () => act(() => client.invalidateQueries(['politica'])) };
}

const button = () => screen.getByRole('button', { name: 'Aceptar las políticas de privacidad' }) as HTMLButtonElement;
const box = (id: number) => document.getElementById(`checkbox-${id}`) as HTMLInputElement;
const listA: Policy[] = [{ id: 1, titulo: 'Datos', items: [{ id: 10, texto: 'uno' }, { id: 11, texto: 'dos' }] }];

test('the button is enabled only once every item is ticked; the same list reloaded keeps the ticks', async () => {
  const { reload } = setup([listA, listA]);
  await waitFor(() => expect(box(10)).toBeTruthy());
  expect(button().disabled).toBe(true);
  fireEvent.click(box(10));
  expect(button().disabled).toBe(true);
  fireEvent.click(box(11));
  expect(button().disabled).toBe(false);
  await reload();
  expect(box(10).checked && box(11).checked).toBe(true);
});

test('a reload with a different list rebuilds the map, unticked', async () => {
  const listB: Policy[] = [{ ...listA[0], items: [...listA[0].items!, { id: 12, texto: 'tres' }] }];
  const { reload } = setup([listA, listB]);
  await waitFor(() => expect(box(10)).toBeTruthy());
  fireEvent.click(box(10));
  fireEvent.click(box(11));
  await reload();
  await waitFor(() => expect(box(12)).toBeTruthy());
  expect([box(10).checked, box(11).checked, box(12).checked]).toEqual([false, false, false]);
  expect(button().disabled).toBe(true);
});

test.each([
  ['an empty policy', [] as Policy[]],
  ['sections without items', [{ id: 1, titulo: 'Vacía', items: [] }]],
])('%s enables the button at once', async (_case, list) => {
  setup([list]);
  await waitFor(() => expect(button().disabled).toBe(false));
});
