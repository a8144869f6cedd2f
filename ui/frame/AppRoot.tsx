import { useEffect } from 'react';
import { HashRouter } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { AppRoutes } from './routes';
import { LoadingSpinner } from './LoadingSpinner';
import { UpdateScreen } from './update/UpdateScreen';
import { dottedVersion, getPublishedVersion, isUpdateDue } from './update/version';
import { useCloseFlow } from './update/useCloseFlow';

const cancel = (e: Event) => e.preventDefault();

/** Closing screen, update notice or the route table (which stays mounted while the version check runs). */
export function AppRoot({ windowLabel }: { windowLabel: string }) {
  const closing = useCloseFlow(windowLabel);
  const version = useQuery([], getPublishedVersion);

  useEffect(() => {
    document.addEventListener('contextmenu', cancel);
    return () => document.removeEventListener('contextmenu', cancel);
  }, []);

  let screen;
  if (closing) {
    screen = (
      <div className="min-h-screen bg-slate-50 dark:bg-gray-900">
        <LoadingSpinner />
      </div>
    );
  } else if (!version.isLoading && isUpdateDue(version.data)) {
    screen = <UpdateScreen version={dottedVersion(version.data)} />;
  } else {
    screen = <AppRoutes />;
  }
  return <HashRouter>{screen}</HashRouter>;
}
