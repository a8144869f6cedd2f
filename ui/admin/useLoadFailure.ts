import { useEffect } from 'react';
import toast from 'react-hot-toast';

/** Raises an error toast once each time a read ends in failure. */
export function useLoadFailure(failed: boolean, message: string): void {
  useEffect(() => {
    if (failed) toast.error(message);
  }, [failed, message]);
}
