import { useQuery } from '@tanstack/react-query';
import { faArrowsRotate, faMagnifyingGlass } from '@fortawesome/free-solid-svg-icons';
import { courseKeys, getCourses } from '../../api/courses';
import { AdminFormOverlay, HeaderButton } from '../AdminFormOverlay';
import { DialogLoading } from './DialogLoading';
import { toggledCourse, useCourseFilterStore } from './filterStores';

/** Ticks courses into the course filter; each change counts at once. */
export function CourseFilterDialog({ onHide }: { onHide: () => void }) {
  const courses = useQuery(courseKeys.catalogue, getCourses);
  const { CursoIDs, setCursoIDs } = useCourseFilterStore();
  if (!courses.data) return <DialogLoading failed={courses.isError} onHide={onHide} />;
  return (
    <AdminFormOverlay
      title="Seleccionar para buscar por curso."
      headerButtons={
        <>
          <HeaderButton icon={faMagnifyingGlass} label="Buscar" onClick={onHide} />
          <HeaderButton icon={faArrowsRotate} label="Restablecer" onClick={() => setCursoIDs([])} />
        </>
      }
      onClose={() => {
        setCursoIDs([]);
        onHide();
      }}
    >
      <ul className="space-y-2">
        {courses.data.map((course) => (
          <li key={course.id} className="flex items-center gap-3 text-gray-900 dark:text-white">
            <input
              type="checkbox"
              className="h-4 w-4"
              aria-label={course.titulo}
              checked={CursoIDs.includes(course.id)}
              onChange={() => setCursoIDs(toggledCourse(useCourseFilterStore.getState().CursoIDs, course.id))}
            />
            <span>{course.titulo}</span>
          </li>
        ))}
      </ul>
    </AdminFormOverlay>
  );
}
