import { memo } from 'react';
import { Link } from 'react-router-dom';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faArrowRight, faPen, faTrash } from '@fortawesome/free-solid-svg-icons';
import { fileAddress, type Course } from '../../api/courses';
import { StarRatingDisplay } from '../../learning/StarRatingDisplay';

interface Props {
  course: Course;
  onDelete: (id: number, titulo: string) => void;
  onEdit: (id: number) => void;
}

/** A wide card: the picture on the left, the course and its actions on the right. */
export const AdminCourseCard = memo(function AdminCourseCard({ course, onDelete, onEdit }: Props) {
  const rated = course.rating !== null && course.rating !== undefined && Number(course.rating) !== 0;
  return (
    <article
      className="flex flex-col overflow-hidden rounded-lg border border-gray-200 bg-white shadow md:flex-row dark:border-gray-700 dark:bg-gray-800"
      data-course={course.id}
    >
      <img
        className="h-64 w-full object-cover md:h-auto md:w-1/2"
        src={fileAddress(course.image)}
        alt="Curso Imagen"
        loading="lazy"
        decoding="async"
      />
      <div className="relative flex w-full flex-col gap-2 p-6 md:w-1/2">
        <div className="absolute right-4 top-4 flex gap-4 text-lg">
          <button
            type="button"
            className="text-red-600 hover:text-red-400"
            onClick={() => onDelete(course.id, course.titulo)}
          >
            <FontAwesomeIcon icon={faTrash} />
            <span className="sr-only">Eliminar curso</span>
          </button>
          <button type="button" className="text-teal-500 hover:text-teal-300" onClick={() => onEdit(course.id)}>
            <FontAwesomeIcon icon={faPen} />
            <span className="sr-only">Editar curso</span>
          </button>
        </div>
        <h2 className="pr-20 text-2xl font-bold tracking-tight text-gray-900 dark:text-white">{course.titulo}</h2>
        <p className="text-gray-700 dark:text-gray-300">{course.duracion} horas de contenido.</p>
        <p className="text-gray-700 dark:text-gray-300">{course.autor}</p>
        {rated ? (
          <div className="flex items-center gap-2 text-gray-700 dark:text-gray-300">
            <StarRatingDisplay value={Number(course.rating)} />
            <span>{course.rating} / 5.00</span>
          </div>
        ) : null}
        <Link
          to={`/admin/videos/${course.id}`}
          className="mt-auto inline-flex w-fit items-center gap-2 rounded-lg bg-brand px-4 py-2 text-sm font-medium text-white hover:bg-brand-light"
        >
          Ingresar
          <FontAwesomeIcon icon={faArrowRight} />
        </Link>
      </div>
    </article>
  );
});
