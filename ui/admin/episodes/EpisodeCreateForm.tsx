import { useState, type FormEvent } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faPlus } from '@fortawesome/free-solid-svg-icons';
import { addEpisode, courseKeys, type EpisodeForm } from '../../api/courses';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { submitButton } from '../looks';
import { EMPTY_EPISODE_TEXTS, EpisodeTextFields, type EpisodeTexts } from './EpisodeTextFields';
import { PdfFileFields, type SlotFiles } from './PdfFileFields';

/**
 * A new class of the route's course. "CREAR" leaves for the episode list at
 * once; the request outlives the form and its toasts show wherever the
 * administrator is by then.
 */
export function EpisodeCreateForm() {
  const id = useParams().id ?? '';
  const navigate = useNavigate();
  const [texts, setTexts] = useState<EpisodeTexts>(EMPTY_EPISODE_TEXTS);
  const [files, setFiles] = useState<SlotFiles>({});
  const create = useWrite({
    run: (form: EpisodeForm) => addEpisode(Number(id), form),
    invalidates: [courseKeys.adminEpisodes],
    success: 'Video creado',
    error: 'Hubo un error',
  });
  const submit = (e: FormEvent) => {
    e.preventDefault();
    create.mutate({ ...texts, files });
    navigate(`/admin/videos/${id}`);
  };
  return (
    <AdminFormOverlay title={`CREAR CLASE ${id}`} closeTo={`/admin/videos/${id}`}>
      <form onSubmit={submit} className="space-y-4">
        <EpisodeTextFields texts={texts} setTexts={setTexts} />
        <PdfFileFields onChange={(slot, file) => setFiles((f) => ({ ...f, [slot]: file }))} />
        <button type="submit" className={submitButton}>
          <FontAwesomeIcon icon={faPlus} />
          CREAR
        </button>
      </form>
    </AdminFormOverlay>
  );
}
