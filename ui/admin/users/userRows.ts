import type { UserAccount, UserSearchResult } from '../../api/users';
import type { RowKind } from './UserTable';

/**
 * What the table shows: full rows of a filtered reply that has accounts; no
 * rows for a filtered reply without any (a filter that matches nobody does
 * not fall back); short rows of the plain list while no filtered reply is
 * there (not yet answered, or failed).
 */
export function userRows(filtered: UserSearchResult | undefined, plain: UserAccount[]): { kind: RowKind; users: UserAccount[] } {
  if (filtered) return { kind: 'full', users: filtered.users ?? [] };
  return { kind: 'short', users: plain };
}
