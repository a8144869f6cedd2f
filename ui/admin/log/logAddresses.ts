import { idSegment } from '../../api/paths';

// The activity log's route is /admin/log/:id/:is/:token/:u/:ids. The normal
// view carries placeholders; the print view carries "si", the access token
// and the ids of the entries to print.

/** Where a user row's eye leads: the normal view of that account's log. */
export function activityLogRoute(id: number, username: string): string {
  return `/admin/log/${idSegment(id)}/no/token/${encodeURIComponent(username)}/0`;
}

/** The print view's address in the system browser (`base` is where that browser finds the interface). */
export function printAddress(base: string, id: number | string, token: string, username: string, selection: readonly number[]): string {
  return `${base}#/admin/log/${idSegment(id)}/si/${token}/${encodeURIComponent(username)}/${selection.join(',')}/`;
}

/** Position of the token among the hash route's "/"-separated pieces ("", admin, log, id, is, token, …). */
const TOKEN_PIECE = 5;

/**
 * The same address with the token segment of an activity-log route replaced
 * by the placeholder "token", so that the address bar and the history entry
 * no longer hold the token. Other addresses come back unchanged.
 */
export function addressWithoutToken(href: string): string {
  const hashAt = href.indexOf('#');
  if (hashAt < 0) return href;
  const pieces = href.slice(hashAt + 1).split('/');
  if (pieces[1] !== 'admin' || pieces[2] !== 'log' || pieces.length <= TOKEN_PIECE) return href;
  pieces[TOKEN_PIECE] = 'token';
  return `${href.slice(0, hashAt + 1)}${pieces.join('/')}`;
}
