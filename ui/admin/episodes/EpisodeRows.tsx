import { memo, useState } from 'react';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faCommentDots, faEye, faPen, faTrash } from '@fortawesome/free-solid-svg-icons';
import { courseKeys, setReviewEpisode, type Course, type Episode } from '../../api/courses';
import { useWrite } from '../../frame/useWrite';
import { tableCell, tableRow } from '../looks';
import { PdfAdminDialog } from './PdfAdminDialog';
import { urlCell } from './episodeCells';

/** The search variant draws the unmarked review-gate marker light slate in both themes. */
export type RowsVariant = 'search' | 'list';

const UNMARKED: Record<RowsVariant, string> = {
  search: 'text-slate-400 hover:text-white',
  list: 'text-gray-500 hover:text-gray-700 dark:text-slate-400 dark:hover:text-white',
};
const MARKED = 'text-indigo-500 hover:text-indigo-300';

interface Props {
  episodes: readonly Episode[];
  courseId: number;
  course: Course | undefined;
  variant: RowsVariant;
  onEdit: (id: number) => void;
  onDelete: (id: number, titulo: string) => void;
}

/** One row per episode; its own PdfAdminDialog stands in place of the rows while open. */
export function EpisodeRows({ episodes, courseId, course, variant, onEdit, onDelete }: Props) {
  const [pdfEpisode, setPdfEpisode] = useState<number | null>(null);
  const setGate = useWrite({
    run: (episodeId: number) => setReviewEpisode(courseId, episodeId),
    invalidates: [courseKeys.adminEpisodes, courseKeys.adminCourse],
    success: 'Petición enviada con éxito',
    error: 'Hubo un error al enviar la petición',
  });
  if (pdfEpisode !== null) {
    return (
      <tbody>
        <tr>
          <td colSpan={5}>
            <PdfAdminDialog episodeId={pdfEpisode} onHide={() => setPdfEpisode(null)} />
          </td>
        </tr>
      </tbody>
    );
  }
  return (
    <tbody className="bg-white text-sm text-gray-900 dark:bg-gray-800 dark:text-slate-300">
      {episodes.map((episode) => (
        <EpisodeRow
          key={episode.id}
          episode={episode}
          isGate={course?.crear_review_id === episode.id}
          unmarked={UNMARKED[variant]}
          onPdf={setPdfEpisode}
          onEdit={onEdit}
          onDelete={onDelete}
          onGate={setGate.mutate}
        />
      ))}
    </tbody>
  );
}

const EpisodeRow = memo(function EpisodeRow({
  episode,
  isGate,
  unmarked,
  onPdf,
  onEdit,
  onDelete,
  onGate,
}: {
  episode: Episode;
  isGate: boolean;
  unmarked: string;
  onPdf: (id: number) => void;
  onEdit: (id: number) => void;
  onDelete: (id: number, titulo: string) => void;
  onGate: (episodeId: number) => void;
}) {
  return (
    <tr className={tableRow} data-episode={episode.id}>
      <td className={`${tableCell} break-all`}>{urlCell(episode.url)}</td>
      <td className={tableCell}>{episode.titulo}</td>
      <td className={tableCell}>{episode.modulo}</td>
      <td className={tableCell}>
        <button type="button" className="hover:text-brand-light" onClick={() => onPdf(episode.id)}>
          <FontAwesomeIcon icon={faEye} />
          <span className="sr-only">Documentos de {episode.titulo}</span>
        </button>
      </td>
      <td className={tableCell}>
        <div className="flex items-center gap-4 text-base">
          <button type="button" className="text-teal-500 hover:text-teal-300" onClick={() => onEdit(episode.id)}>
            <FontAwesomeIcon icon={faPen} />
            <span className="sr-only">Editar {episode.titulo}</span>
          </button>
          <button
            type="button"
            className="text-red-600 hover:text-red-400"
            onClick={() => onDelete(episode.id, episode.titulo)}
          >
            <FontAwesomeIcon icon={faTrash} />
            <span className="sr-only">Eliminar {episode.titulo}</span>
          </button>
          {/* The gate's marker removes the gate (episode 0); any other makes its episode the gate. */}
          <button
            type="button"
            className={isGate ? MARKED : unmarked}
            aria-pressed={isGate}
            onClick={() => onGate(isGate ? 0 : episode.id)}
          >
            <FontAwesomeIcon icon={faCommentDots} />
            <span className="sr-only">Pedir reseña en {episode.titulo}</span>
          </button>
        </div>
      </td>
    </tr>
  );
});
