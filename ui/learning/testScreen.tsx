import type { ReactNode } from 'react';
import { render } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';

function Where() {
  const { pathname } = useLocation();
  return <output data-testid="where">{pathname}</output>;
}

/** A screen at a route of its own, with a fresh cache that does not retry or log. */
export function renderScreen(routes: Record<string, ReactNode>, at: string) {
  const quiet = { log: () => {}, warn: () => {}, error: () => {} };
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } }, logger: quiet });
  return render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={[at]}>
        <Where />
        <Routes>
          {Object.entries(routes).map(([path, element]) => (
            <Route key={path} path={path} element={element} />
          ))}
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}
