import { Link } from 'react-router-dom';
import toast from 'react-hot-toast';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faArrowRight, faCheck, faCircleInfo, faComment, faLock, faStar } from '@fortawesome/free-solid-svg-icons';
import { fileAddress, type Course } from '../api/courses';
import { StarRatingDisplay } from './StarRatingDisplay';

const button =
  'inline-flex h-10 items-center justify-center gap-2 rounded-lg bg-brand px-3 text-sm font-medium text-white hover:bg-brand-light focus:outline-none focus:ring-4 focus:ring-primary-300 dark:focus:ring-primary-800';

/** Only a search hit can be an open course without classes; its "Ingresar" says so instead of leading nowhere. */
export const NO_EPISODES_TEXT = 'Este curso todavía no tiene clases.';

interface CourseCardProps {
  course: Course;
  open: boolean;
  /** The toast of "Ingresar" on a locked card (worded apart for catalogue and search hits). */
  lockedText: string;
}

export function CourseCard({ course, open, lockedText }: CourseCardProps) {
  const firstEpisode = course.episodios?.[0];
  const rated = course.rating !== null && course.rating !== undefined && Number(course.rating) !== 0;
  const enter = (
    <>
      Ingresar <FontAwesomeIcon icon={faArrowRight} />
    </>
  );
  return (
    <article className="mx-auto flex w-full max-w-[1200px] flex-col overflow-hidden rounded-lg border border-gray-200 bg-white shadow-md md:flex-row dark:border-gray-700 dark:bg-gray-800">
      <img
        src={fileAddress(course.image)}
        alt="Curso Imagen"
        className="h-60 w-full object-cover md:h-auto md:min-h-[280px] md:w-1/2"
      />
      <div className="relative flex flex-col gap-3 p-6 md:w-1/2">
        <FontAwesomeIcon
          icon={open ? faCheck : faLock}
          className="absolute right-5 top-5 text-2xl text-brand dark:text-brand-icon"
          data-access={open ? 'open' : 'locked'}
        />
        <h2 className="pr-10 text-2xl font-bold tracking-tight text-gray-900 dark:text-white">{course.titulo}</h2>
        <p className="text-gray-700 dark:text-gray-300">{course.duracion} horas de contenido.</p>
        <p className="text-gray-700 dark:text-gray-300">{course.autor}</p>
        {rated ? (
          <p className="flex items-center gap-2 text-gray-700 dark:text-gray-300">
            <StarRatingDisplay value={course.rating as number} />
            <span>{course.rating} / 5.00</span>
          </p>
        ) : null}
        <div className="mt-auto flex flex-wrap gap-2 pt-2">
          {open && firstEpisode ? (
            <Link to={`/solo/${firstEpisode.id}/${course.id}`} className={`${button} w-[140px]`}>
              {enter}
            </Link>
          ) : (
            <button
              type="button"
              className={`${button} w-[140px]`}
              onClick={() => toast.error(open ? NO_EPISODES_TEXT : lockedText)}
            >
              {enter}
            </button>
          )}
          <Link to={`/reviews/${course.id}`} className={`${button} w-[140px]`}>
            <FontAwesomeIcon icon={faStar} /> Reseñas
          </Link>
          {open ? (
            <Link to={`/create/review/${course.id}`} className={`${button} w-[170px]`}>
              <FontAwesomeIcon icon={faComment} /> Crear reseña
            </Link>
          ) : null}
          {course.url ? (
            <Link to={`/marketing/${course.id}`} className={`${button} w-[60px]`} aria-label="Presentación del curso">
              <FontAwesomeIcon icon={faCircleInfo} />
            </Link>
          ) : null}
        </div>
      </div>
    </article>
  );
}
