import { QueryClient } from '@tanstack/react-query';

// One cache for the whole interface, with the library's defaults: three
// retries with exponential back-off, data stale at once, refetch on focus,
// reconnect and mount, unused data dropped after five minutes. It is never
// cleared, neither at sign-in nor at sign-out.
export const createQueryClient = (): QueryClient => new QueryClient();
