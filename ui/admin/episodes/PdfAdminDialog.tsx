import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { courseKeys, getEpisode, removeEpisodePdf, type PdfSlot } from '../../api/courses';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { fileNameOf } from '../courses/CourseFields';
import { actionButton, cancelButton, confirmButton } from '../looks';
import { filledSlots } from './episodeCells';

/** The episode's documents, each removable after an inline confirmation (one line at a time). */
export function PdfAdminDialog({ episodeId, onHide }: { episodeId: number; onHide: () => void }) {
  const episode = useQuery(courseKeys.adminEpisode(episodeId), () => getEpisode(episodeId));
  const [confirming, setConfirming] = useState<PdfSlot | null>(null);
  const remove = useWrite({
    run: ({ slot, id }: { slot: PdfSlot; id: number }) => removeEpisodePdf(slot, id),
    invalidates: [['video']],
    success: 'PDF eliminado',
    error: 'Hubo un error al enviar la petición',
  });
  if (!episode.data) return null;
  const { id } = episode.data;
  return (
    <AdminFormOverlay title="Admin PDF" onClose={onHide}>
      <ul className="space-y-2">
        {filledSlots(episode.data).map(({ slot, path }) => (
          <li key={slot} className="flex items-center gap-3 text-gray-900 dark:text-white" data-pdf-slot={slot}>
            {confirming === slot ? (
              <>
                <button
                  type="button"
                  className={confirmButton}
                  onClick={() => {
                    setConfirming(null);
                    remove.mutate({ slot, id });
                  }}
                >
                  Confirmar
                </button>
                <button type="button" className={cancelButton} onClick={() => setConfirming(null)}>
                  Cancelar
                </button>
              </>
            ) : (
              <button type="button" className={`${actionButton} py-1.5`} onClick={() => setConfirming(slot)}>
                Eliminar
              </button>
            )}
            <span>{fileNameOf(path)}</span>
          </li>
        ))}
      </ul>
    </AdminFormOverlay>
  );
}
