import { useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faTrash } from '@fortawesome/free-solid-svg-icons';
import { allowReview, deleteReview, getAllReviews, reviewKeys, type Review } from '../../api/reviews';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { NavigationBar } from '../../frame/navigation/NavigationBar';
import { useWrite } from '../../frame/useWrite';
import { StarRatingDisplay } from '../../learning/StarRatingDisplay';
import { ConfirmDialog } from '../ConfirmDialog';
import { linkButton, pageBody, pageHeading, tableBody, tableCell, tableRow } from '../looks';
import { TableHead } from '../TableHead';
import { commentPieces, shortenedComment } from './commentPieces';

const COLUMNS = ['Publica', 'Usuario', 'Curso', 'Estrellas', 'Comentario', 'Acciones'] as const;

/** Every review of every course: publish or withdraw, read in full, delete. */
export function ReviewModerationScreen() {
  const reviews = useQuery(reviewKeys.all, getAllReviews);
  const [chosen, setChosen] = useState(0);
  const [confirming, setConfirming] = useState(false);
  const [expanded, setExpanded] = useState<ReadonlySet<number>>(() => new Set());
  const publish = useWrite({
    run: (review: Pick<Review, 'id' | 'materia_id'>) => allowReview(review.id, review.materia_id),
    invalidates: [reviewKeys.all],
    success: 'Petición enviada con éxito',
    error: 'Hubo un error.',
  });
  const remove = useWrite({
    run: (id: number) => deleteReview(id),
    invalidates: [reviewKeys.all],
    success: 'Reseña eliminada',
    error: 'Hubo un error',
  });
  const setShown = (id: number, full: boolean) =>
    setExpanded((set) => {
      const next = new Set(set);
      if (full) next.add(id);
      else next.delete(id);
      return next;
    });

  if (reviews.isLoading) return <LoadingSpinner />;

  return (
    <>
      <NavigationBar />
      {confirming ? (
        <ConfirmDialog
          message="¿Estás seguro de eliminar la reseña?"
          onClose={() => setConfirming(false)}
          onConfirm={() => remove.mutate(chosen)}
        />
      ) : null}
      <main className={pageBody}>
        <h1 className={pageHeading}>Reseñas</h1>
        <div className="overflow-x-auto rounded-lg shadow-md">
          <table className="w-full text-left">
            <TableHead columns={COLUMNS} />
            <tbody className={tableBody}>
              {(reviews.data ?? []).map((review, i) => (
                <tr key={review.id ?? `sin-id-${i}`} className={tableRow} data-review={review.id}>
                  <td className={tableCell}>
                    {/* Shows what the server reports; the same request publishes and withdraws. */}
                    <input
                      type="checkbox"
                      className="h-4 w-4"
                      aria-label={`Publica ${review.user}`}
                      checked={Boolean(review.allowed)}
                      onChange={() => {
                        if (review.id !== undefined && review.id !== null) publish.mutate(review);
                      }}
                    />
                  </td>
                  <td className={tableCell}>{review.user}</td>
                  <td className={tableCell}>{review.materia}</td>
                  <td className={`${tableCell} whitespace-nowrap`}>
                    <span className="inline-flex items-center gap-2">
                      <StarRatingDisplay value={review.rating} />
                      {review.rating}
                    </span>
                  </td>
                  <td className={tableCell}>
                    <Comment
                      content={review.content ?? ''}
                      full={expanded.has(review.id)}
                      onShow={(full) => setShown(review.id, full)}
                    />
                  </td>
                  <td className={tableCell}>
                    <button
                      type="button"
                      className="text-red-600 hover:text-red-400"
                      onClick={() => {
                        setChosen(review.id);
                        setConfirming(true);
                      }}
                    >
                      <FontAwesomeIcon icon={faTrash} />
                      <span className="sr-only">Eliminar reseña de {review.user}</span>
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </main>
    </>
  );
}

function Comment({ content, full, onShow }: { content: string; full: boolean; onShow: (full: boolean) => void }) {
  if (full) {
    return (
      <>
        {commentPieces(content).map((piece, i) => (
          <span key={i} className="block">
            {piece}
          </span>
        ))}
        <button type="button" className={linkButton} onClick={() => onShow(false)}>
          Leer menos
        </button>
      </>
    );
  }
  const short = shortenedComment(content);
  if (short === null) return <>{content}</>;
  return (
    <>
      {short}{' '}
      <button type="button" className={linkButton} onClick={() => onShow(true)}>
        Leer mas
      </button>
    </>
  );
}
