import { Link, useNavigate, useParams } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { NavigationBar } from '../frame/navigation/NavigationBar';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { courseKeys, getCourse } from '../api/courses';
import { getReviewStatus, hasReviewed, reviewKeys } from '../api/reviews';
import { ErrorView } from './ErrorView';
import { loadState } from './loadState';
import { ReviewForm } from './ReviewForm';

/** The review form of a course, or thanks when the user has reviewed it already. */
export function CreateReviewScreen() {
  const { id = '' } = useParams();
  const courseId = Number(id);
  const navigate = useNavigate();
  const status = useQuery({ queryKey: reviewKeys.status, queryFn: () => getReviewStatus(courseId) });
  const course = useQuery({ queryKey: courseKeys.course(courseId), queryFn: () => getCourse(courseId) });

  const states = [loadState(status), loadState(course)];
  if (states.includes('loading')) return <LoadingSpinner />;
  if (states.includes('failed') || !course.data) return <ErrorView />;

  if (hasReviewed(status.data)) {
    return (
      <>
        <NavigationBar />
        <div className="flex min-h-screen items-center justify-center px-4">
          <div className="w-full max-w-md space-y-6 rounded-lg bg-white p-8 text-center shadow dark:bg-gray-800">
            <p className="text-lg text-gray-900 dark:text-white">
              Ya has compartido tu reseña con otros usuarios. ¡Muchas gracias!
            </p>
            <Link
              to="/home"
              className="block w-full rounded-lg bg-brand px-5 py-2.5 text-center text-sm font-medium text-white hover:bg-brand-light"
            >
              Volver al inicio
            </Link>
          </div>
        </div>
      </>
    );
  }
  return (
    <>
      <NavigationBar />
      <div className="mx-auto max-w-[750px] px-4 pt-[200px]">
        <ReviewForm
          heading={`Deja una reseña del curso ${course.data.titulo}`}
          courseId={courseId}
          failureText="Hubo un error al mandar la peticion"
          afterSent={() => navigate('/home')}
        />
      </div>
    </>
  );
}
