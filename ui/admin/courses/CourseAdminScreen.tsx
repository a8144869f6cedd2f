import { useCallback, useState } from 'react';
import { Link } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faStar } from '@fortawesome/free-solid-svg-icons';
import { courseKeys, deleteCourse, getCourses, searchCoursesFor } from '../../api/courses';
import { LoadingSpinner } from '../../frame/LoadingSpinner';
import { NavigationBar } from '../../frame/navigation/NavigationBar';
import { useCourseSearchStore } from '../../frame/navigation/searchStores';
import { useWrite } from '../../frame/useWrite';
import { ConfirmDialog } from '../ConfirmDialog';
import { actionButton, pageBody } from '../looks';
import { useLoadFailure } from '../useLoadFailure';
import { AdminCourseCard } from './AdminCourseCard';
import { CourseEditDialog } from './CourseEditDialog';

/** Every course as a card; a search that matches something narrows them. */
export function CourseAdminScreen() {
  const term = useCourseSearchStore((s) => s.searchTerm);
  const all = useQuery(courseKeys.catalogue, getCourses);
  const found = useQuery(courseKeys.search(term), () => searchCoursesFor(term));
  useLoadFailure(all.isError, 'Hubo un error');

  const [chosen, setChosen] = useState({ id: 0, titulo: '' });
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const remove = useWrite({
    run: (id: number) => deleteCourse(id),
    invalidates: [courseKeys.catalogue],
    success: 'Curso elimando',
    error: 'Hubo un error',
  });
  const askDelete = useCallback((id: number, titulo: string) => {
    setChosen({ id, titulo });
    setConfirming(true);
  }, []);
  const edit = useCallback((id: number) => {
    setChosen((c) => ({ ...c, id }));
    setEditing(true);
  }, []);
  const hideEdit = useCallback(() => setEditing(false), []);

  if (all.isLoading) return <LoadingSpinner />;
  if (all.isError) return null;
  const matches = found.data?.cursos ?? [];
  const courses = matches.length > 0 ? matches : all.data;

  return (
    <>
      <NavigationBar />
      {confirming ? (
        <ConfirmDialog
          message={`¿Estas seguro de eliminar el curso ${chosen.titulo}?`}
          onClose={() => setConfirming(false)}
          onConfirm={() => remove.mutate(chosen.id)}
        />
      ) : null}
      {editing ? <CourseEditDialog courseId={chosen.id} onHide={hideEdit} /> : null}
      <main className={`${pageBody} max-w-screen-xl`}>
        <div className="mb-6 flex gap-3">
          <Link to="/admin/add/curso" className={actionButton}>
            Crear nuevo curso
          </Link>
          <Link to="/admin/reviews/1" className={`${actionButton} inline-flex items-center gap-2`}>
            <FontAwesomeIcon icon={faStar} />
            Ver las reseñas
          </Link>
        </div>
        <div className="space-y-6">
          {courses.map((course) => (
            <AdminCourseCard key={course.id} course={course} onDelete={askDelete} onEdit={edit} />
          ))}
        </div>
      </main>
    </>
  );
}
