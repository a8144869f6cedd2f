import { useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faPlus } from '@fortawesome/free-solid-svg-icons';
import { addCourse, courseKeys, type CourseForm } from '../../api/courses';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { useWrite } from '../../frame/useWrite';
import { AdminFormOverlay } from '../AdminFormOverlay';
import { submitButton } from '../looks';
import { CourseFields, EMPTY_COURSE_TEXTS, type CourseTexts } from './CourseFields';
import { PictureDropBox } from './PictureDropBox';

/** A new course; the values and the picture survive a failed request. */
export function CourseCreateForm() {
  const navigate = useNavigate();
  const [texts, setTexts] = useState<CourseTexts>(EMPTY_COURSE_TEXTS);
  const [image, setImage] = useState<File | null>(null);
  const create = useWrite({
    run: (form: CourseForm) => addCourse(form),
    invalidates: [courseKeys.catalogue],
    error: 'Hubo un error al mandar la peticion, fijate de remover la imagen',
    then: () => navigate('/admin/cursos'),
  });
  if (create.isLoading) return <LoadingSpinner />;

  const submit = (e: FormEvent) => {
    e.preventDefault();
    create.mutate({ ...texts, image });
  };
  return (
    <AdminFormOverlay title="CREAR CURSO" closeTo="/admin/cursos">
      <form onSubmit={submit} className="space-y-4">
        <CourseFields texts={texts} setTexts={setTexts} />
        <PictureDropBox file={image} onChange={setImage} />
        <button type="submit" className={submitButton}>
          <FontAwesomeIcon icon={faPlus} />
          CREAR
        </button>
      </form>
    </AdminFormOverlay>
  );
}
