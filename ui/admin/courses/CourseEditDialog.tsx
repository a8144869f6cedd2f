import { useEffect, useState, type FormEvent } from 'react';
import { useQuery } from '@tanstack/react-query';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faPlus } from '@fortawesome/free-solid-svg-icons';
import { courseKeys, editCourse, getCourse, type CourseForm } from '../../api/courses';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { fieldLabel, fileField, submitButton } from '../looks';
import { CourseFields, EMPTY_COURSE_TEXTS, fileNameOf, firstFile, type CourseTexts } from './CourseFields';

/** Edits one course; the fields are filled when the course arrives, empty before. */
export function CourseEditDialog({ courseId, onHide }: { courseId: number; onHide: () => void }) {
  const course = useQuery(courseKeys.course(courseId), () => getCourse(courseId));
  const [texts, setTexts] = useState<CourseTexts>(EMPTY_COURSE_TEXTS);
  const [image, setImage] = useState<File | null>(null);
  const loaded = course.data;
  useEffect(() => {
    if (!loaded) return;
    setTexts({
      titulo: loaded.titulo ?? '',
      autor: loaded.autor ?? '',
      url: loaded.url ?? '',
      duracion: loaded.duracion === null || loaded.duracion === undefined ? '' : String(loaded.duracion),
    });
  }, [loaded, course.dataUpdatedAt]);

  const save = useWrite({
    run: ({ id, form }: { id: number; form: CourseForm }) => editCourse(id, form),
    invalidates: [courseKeys.catalogue],
    success: 'Curso editado',
    error: 'Hubo un error al mandar la peticion',
    then: onHide,
  });
  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!loaded) return; // nothing to save before the course has arrived
    save.mutate({ id: loaded.id, form: { ...texts, image } });
  };

  return (
    <AdminFormOverlay title="EDITAR CURSO" onClose={onHide}>
      {save.isLoading ? (
        <div className="flex h-96 items-center justify-center" role="status" aria-label="Guardando">
          <div className="h-24 w-24 animate-spin rounded-full border-4 border-gray-300 border-t-brand" />
        </div>
      ) : (
        <form onSubmit={submit} className="space-y-4">
          <CourseFields texts={texts} setTexts={setTexts} />
          <div>
            <label htmlFor="curso-image" className={fieldLabel}>
              Imagen: {fileNameOf(loaded?.image)}
            </label>
            <input
              id="curso-image"
              type="file"
              className={fileField}
              onChange={(e) => setImage(firstFile(e.target.files))}
            />
          </div>
          <button type="submit" className={submitButton}>
            <FontAwesomeIcon icon={faPlus} />
            GUARDAR
          </button>
        </form>
      )}
    </AdminFormOverlay>
  );
}
