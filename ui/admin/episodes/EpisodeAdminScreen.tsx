import { useCallback, useState } from 'react';
import { Link, useParams } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { courseKeys, deleteEpisode, getCourse, getEpisodes, searchEpisodes } from '../../api/courses';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { NavigationBar } from '../../frame/navigation/NavigationBar';
import { useEpisodeSearchStore } from '../../frame/navigation/searchStores';
import { useWrite } from '../../frame/useWrite';
import { ConfirmDialog } from '../ConfirmDialog';
import { actionButton, pageBody } from '../looks';
import { TableHead } from '../TableHead';
import { useLoadFailure } from '../useLoadFailure';
import { EpisodeEditDialog } from './EpisodeEditDialog';
import { EpisodeRows } from './EpisodeRows';

const COLUMNS = ['URL', 'Titulo', 'Modulo', 'PDF', 'Acciones'] as const;

/** The classes of the route's course, with their documents and the review gate. */
export function EpisodeAdminScreen() {
  const id = useParams().id ?? '';
  const courseId = Number(id);
  const term = useEpisodeSearchStore((s) => s.searchTerm);
  const list = useQuery(courseKeys.adminEpisodes, () => getEpisodes(courseId));
  const course = useQuery(courseKeys.adminCourse, () => getCourse(courseId));
  // No request (and no result) for an empty term.
  const found = useQuery(courseKeys.adminEpisodeSearch(term), () => searchEpisodes(courseId, term), {
    enabled: term !== '',
  });
  useLoadFailure(list.isError || course.isError, 'Hubo un error.');

  const [chosen, setChosen] = useState({ id: 0, titulo: '' });
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const remove = useWrite({
    run: (episodeId: number) => deleteEpisode(episodeId),
    invalidates: [courseKeys.adminEpisodes],
    success: 'Video eliminado.',
    error: 'Hubo un error.',
  });
  const edit = useCallback((episodeId: number) => {
    setChosen((c) => ({ ...c, id: episodeId }));
    setEditing(true);
  }, []);
  const askDelete = useCallback((episodeId: number, titulo: string) => {
    setChosen({ id: episodeId, titulo });
    setConfirming(true);
  }, []);
  const hideEdit = useCallback(() => setEditing(false), []);

  if (list.isLoading || course.isLoading) return <LoadingSpinner />;
  if (list.isError || course.isError) return null;

  const rowsProps = { courseId, course: course.data, onEdit: edit, onDelete: askDelete };
  const searchReply = term !== '' ? found.data : undefined;
  let body;
  if (searchReply && (searchReply.videos ?? []).length > 0) {
    body = <EpisodeRows key="search" episodes={searchReply.videos} variant="search" {...rowsProps} />;
  } else if (searchReply) {
    body = (
      <tbody>
        <tr>
          <td colSpan={COLUMNS.length} className="bg-white px-3 py-6 text-center text-gray-900 dark:bg-gray-800 dark:text-white">
            No hay resultados
          </td>
        </tr>
      </tbody>
    );
  } else {
    body = <EpisodeRows key="list" episodes={list.data} variant="list" {...rowsProps} />;
  }

  return (
    <>
      <NavigationBar />
      {confirming ? (
        <ConfirmDialog
          message={`¿Estás seguro de eliminar el video ${chosen.titulo}?`}
          onClose={() => setConfirming(false)}
          onConfirm={() => remove.mutate(chosen.id)}
        />
      ) : null}
      {editing ? <EpisodeEditDialog episodeId={chosen.id} onHide={hideEdit} /> : null}
      <main className={`${pageBody} max-w-screen-xl`}>
        <Link to={`/admin/add/video/${id}`} className={`${actionButton} mb-6 inline-block`}>
          Crear nuevo video
        </Link>
        <div className="overflow-x-auto rounded-lg shadow-md">
          <table className="w-full text-left">
            <TableHead columns={COLUMNS} />
            {body}
          </table>
        </div>
      </main>
    </>
  );
}
