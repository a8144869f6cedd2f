/**
 * What a screen can show of a query: its data whenever some arrived (a failed
 * refetch in the background keeps what was shown), otherwise loading until the
 * query gives up.
 */
export function loadState(query: { data: unknown; isError: boolean }): 'ready' | 'failed' | 'loading' {
  if (query.data !== undefined) return 'ready';
  return query.isError ? 'failed' : 'loading';
}
