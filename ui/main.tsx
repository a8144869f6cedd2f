import { createRoot } from 'react-dom/client';
import { QueryClientProvider } from '@tanstack/react-query';
import { config } from './config';
import { useSessionStore } from './frame/session/sessionStore';
import { resolveWindowLabel } from './frame/bridge';
import { useThemeStore } from './frame/theme';
import { createQueryClient } from './frame/queryClient';
import { ThemeWrapper } from './frame/ThemeWrapper';
import { AppRoot } from './frame/AppRoot';
import './frame/styles.css';

// Start sequence: session restored, API origin announced (the clients are
// created with their module), window resolved, theme restored, cache created.
useSessionStore.getState();
console.info(`API server: ${config.apiOrigin}`);
const windowLabel = resolveWindowLabel();
useThemeStore.getState();
const queryClient = createQueryClient();

createRoot(document.getElementById('root')!).render(
  <QueryClientProvider client={queryClient}>
    <ThemeWrapper>
      <AppRoot windowLabel={windowLabel} />
    </ThemeWrapper>
  </QueryClientProvider>,
);
