import { useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { getUserLog, logKeys } from '../../api/logs';
import { getUser, userKeys } from '../../api/users';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { memorySession } from '../../frame/session/sessionStore';
import { useLoadFailure } from '../useLoadFailure';
import { UserHeader } from './UserHeader';
import { addressWithoutToken } from './logAddresses';
import { PRINT_TONE_CLASS, entriesToPrint, entryDate, entryTone } from './logRules';

/** Wait between showing the print layout and opening the print dialog. */
export const PRINT_DELAY_MS = 1000;

interface Props {
  userId: number;
  /** The access token the address brought. */
  token: string;
  /** The user name, which becomes the document title. */
  title: string;
  /** The ids to print, joined with ",". */
  ids: string;
}

/**
 * The printable log, opened in the system browser with a token in its
 * address. The token is taken out of the address bar and the history entry
 * at once and held in memory only, so it never reaches the browser's
 * storage; a reload of the page therefore starts without a session.
 */
export function PrintView({ userId, token, title, ids }: Props) {
  const [held, setHeld] = useState(false);
  useLayoutEffect(() => {
    memorySession.hold(token, 'refresh_token');
    window.history.replaceState(window.history.state, '', addressWithoutToken(window.location.href));
    setHeld(true);
    return () => memorySession.release();
  }, [token]);
  useEffect(() => {
    document.title = title;
  }, [title]);
  return held ? <PrintLog userId={userId} ids={ids} /> : null;
}

function PrintLog({ userId, ids }: { userId: number; ids: string }) {
  const log = useQuery(logKeys.entries(userId), () => getUserLog(userId));
  const account = useQuery(userKeys.account(userId), () => getUser(userId));
  useLoadFailure(log.isError, 'Hubo un error al traer el log del usuario');
  const chosen = useMemo(() => entriesToPrint(log.data ?? [], ids), [log.data, ids]);

  const ready = log.data !== undefined && !account.isLoading;
  const [printing, setPrinting] = useState(false);
  useEffect(() => {
    if (ready) setPrinting(true);
  }, [ready]);
  useEffect(() => {
    if (!printing) return;
    const timer = window.setTimeout(() => window.print(), PRINT_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [printing]);

  if (log.isLoading || account.isLoading) return <LoadingSpinner />;
  if (log.isError) return null;
  const username = account.data?.username ?? '';

  return (
    <div className={`min-h-screen bg-gray-950 p-8 text-slate-300 ${printing ? '' : 'invisible'}`} data-print-layout>
      {chosen.length === 0 && (log.data ?? []).length === 0 ? (
        <h1 className="text-3xl font-bold text-white">No hay log del usuario {username}.</h1>
      ) : (
        <>
          <UserHeader user={account.data} print />
          <h2 className="mb-4 text-2xl font-bold text-white">Actividad de usuario</h2>
          {/* A fixed layout: thousands of rows are laid out without measuring every cell first. */}
          <table className="w-full table-fixed text-left text-sm">
            <colgroup>
              <col className="w-56" />
              <col />
            </colgroup>
            <thead className="bg-gray-800 text-xs uppercase text-gray-300">
              <tr>
                <th scope="col" className="px-3 py-3">
                  Fecha
                </th>
                <th scope="col" className="px-3 py-3">
                  Datos recolectados
                </th>
              </tr>
            </thead>
            <tbody>
              {chosen.map((entry) => (
                <tr key={entry.id} className="border-b border-gray-800" data-log-entry={entry.id}>
                  <td className="whitespace-nowrap px-3 py-2">{entryDate(entry.date)}</td>
                  <td className={`px-3 py-2 ${PRINT_TONE_CLASS[entryTone(entry.data, username)]}`}>{entry.data}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </>
      )}
    </div>
  );
}
