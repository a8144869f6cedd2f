import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useParams } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import toast from 'react-hot-toast';
import { getUserLog, logKeys } from '../../api/logs';
import { getUser, userKeys } from '../../api/users';
import { config } from '../../config';
import { openWithSystem } from '../../frame/bridge';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { NavigationBar } from '../../frame/navigation/NavigationBar';
import { currentAccessToken } from '../../frame/session/sessionStore';
import { pageBody, pageHeading } from '../looks';
import { useLoadFailure } from '../useLoadFailure';
import { CategoryFilterDialog } from './CategoryFilterDialog';
import { LogTable } from './LogTable';
import { PrintView } from './PrintView';
import { UserHeader } from './UserHeader';
import { printAddress } from './logAddresses';
import { listedEntries, type Category } from './logRules';
import { categoriesApplied, categoriesReset, initialSelection, logRead, printSelection, rowToggled } from './selection';

/** The account id of the route; anything but decimal digits fails the reads. */
export const routeUserId = (id: string | undefined): number => (/^\d+$/.test(id ?? '') ? Number(id) : Number.NaN);

/** One account's activity log: the normal view, or with "si" the print view. */
export function ActivityLogScreen() {
  const { id, is, token = '', u = '', ids = '' } = useParams();
  const userId = routeUserId(id);
  return is === 'si' ? (
    <PrintView userId={userId} token={token} title={u} ids={ids} />
  ) : (
    <LogView userId={userId} u={u} />
  );
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

function LogView({ userId, u }: { userId: number; u: string }) {
  const log = useQuery(logKeys.entries(userId), () => getUserLog(userId));
  const account = useQuery(userKeys.account(userId), () => getUser(userId));
  useLoadFailure(log.isError, 'Hubo un error al traer el log del usuario');

  const [ticked, setTicked] = useState<ReadonlySet<Category>>(() => new Set());
  const [selection, setSelection] = useState(initialSelection);
  const [filterOpen, setFilterOpen] = useState(false);

  // A new read of the log refreshes the selection from the categories ticked then.
  const tickedNow = useRef(ticked);
  tickedNow.current = ticked;
  useEffect(() => {
    if (log.data) setSelection((s) => logRead(s, log.data, tickedNow.current));
  }, [log.data]);

  const entries = log.data ?? [];
  const listed = useMemo(() => listedEntries(entries, ticked), [entries, ticked]);
  const tickedIds = useMemo(() => new Set(selection.ticked), [selection.ticked]);
  const toggleRow = useCallback((entryId: number) => setSelection((s) => rowToggled(s, entryId)), []);

  if (log.isLoading) return <LoadingSpinner />;
  if (log.isError) return null;
  if (account.isLoading) return <LoadingSpinner />;
  const username = account.data?.username ?? '';

  if (entries.length === 0) {
    return (
      <>
        <NavigationBar />
        <main className={pageBody}>
          <h1 className={pageHeading}>No hay log del usuario {username}.</h1>
        </main>
      </>
    );
  }

  if (filterOpen) {
    return (
      <CategoryFilterDialog
        ticked={ticked}
        onToggle={(category) =>
          setTicked((t) => {
            const next = new Set(t);
            if (!next.delete(category)) next.add(category);
            return next;
          })
        }
        onApply={() => {
          setSelection((s) => categoriesApplied(s, entries, ticked));
          setFilterOpen(false);
        }}
        onReset={() => {
          setSelection(categoriesReset);
          setTicked(new Set());
        }}
        onClose={() => {
          setTicked(new Set());
          setFilterOpen(false);
        }}
      />
    );
  }

  const openPrint = () => {
    const address = printAddress(config.printAddress, userId, currentAccessToken(), u, printSelection(selection));
    openWithSystem(address).catch((error: unknown) =>
      toast.error(`Hubo un error al abrir la URL en el navegador: ${errorText(error)}`),
    );
  };

  return (
    <>
      <NavigationBar />
      <main className={pageBody}>
        <UserHeader user={account.data} />
        <h2 className="mb-4 text-2xl font-bold text-gray-900 dark:text-white">Actividad de usuario</h2>
        <LogTable
          entries={listed}
          username={username}
          tickedIds={tickedIds}
          onToggleRow={toggleRow}
          onOpenFilter={() => setFilterOpen(true)}
          onPrint={openPrint}
        />
      </main>
    </>
  );
}
