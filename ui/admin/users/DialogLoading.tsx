import { useEffect } from 'react';
import toast from 'react-hot-toast';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { OverlayLayer } from '../AdminFormOverlay';

/**
 * What a list dialog shows before its data: the spinner while loading; after
 * a failure the toast "Algo fue mal!" and nothing at all (the dialog's flag is
 * let go, so that its toolbar button can open it again).
 */
export function DialogLoading({ failed, onHide }: { failed: boolean; onHide: () => void }) {
  useEffect(() => {
    if (!failed) return;
    toast.error('Algo fue mal!');
    onHide();
  }, [failed, onHide]);
  if (failed) return null;
  return (
    <OverlayLayer label="Cargando">
      <LoadingSpinner />
    </OverlayLayer>
  );
}
