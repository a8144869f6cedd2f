import { useEffect, useState, type FormEvent } from 'react';
import { useQuery } from '@tanstack/react-query';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faPlus } from '@fortawesome/free-solid-svg-icons';
import { courseKeys, editEpisode, getEpisode, type EpisodeForm } from '../../api/courses';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { submitButton } from '../looks';
import { useLoadFailure } from '../useLoadFailure';
import { EMPTY_EPISODE_TEXTS, EpisodeTextFields, type EpisodeTexts } from './EpisodeTextFields';
import { PdfFileFields, type SlotFiles } from './PdfFileFields';

/** Edits one class: its three texts, and a document for each slot given a file. */
export function EpisodeEditDialog({ episodeId, onHide }: { episodeId: number; onHide: () => void }) {
  const episode = useQuery(courseKeys.adminEpisode(episodeId), () => getEpisode(episodeId));
  useLoadFailure(episode.isError, 'Hubo un error');
  const [texts, setTexts] = useState<EpisodeTexts>(EMPTY_EPISODE_TEXTS);
  const [files, setFiles] = useState<SlotFiles>({});
  const loaded = episode.data;
  useEffect(() => {
    if (loaded) setTexts({ modulo: loaded.modulo ?? '', titulo: loaded.titulo ?? '', url: loaded.url ?? '' });
  }, [loaded, episode.dataUpdatedAt]);

  const save = useWrite({
    run: (form: EpisodeForm) => editEpisode(episodeId, form),
    invalidates: [courseKeys.adminEpisodes, ['video']],
    success: 'Video actualizado',
    error: 'Hubo un error',
    then: onHide,
  });
  if (episode.isError) return null;
  if (save.isLoading) return <LoadingSpinner />;

  const submit = (e: FormEvent) => {
    e.preventDefault();
    save.mutate({ ...texts, files });
  };
  return (
    <AdminFormOverlay title="EDITAR CLASE" onClose={onHide}>
      <form onSubmit={submit} className="space-y-4">
        <EpisodeTextFields texts={texts} setTexts={setTexts} />
        <PdfFileFields current={loaded ?? {}} onChange={(slot, file) => setFiles((f) => ({ ...f, [slot]: file }))} />
        <button type="submit" className={submitButton}>
          <FontAwesomeIcon icon={faPlus} />
          GUARDAR
        </button>
      </form>
    </AdminFormOverlay>
  );
}
