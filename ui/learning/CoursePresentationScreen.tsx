import { Navigate, useParams } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { NavigationBar } from '../frame/navigation/NavigationBar';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { courseKeys, getCourse } from '../api/courses';
import { loadState } from './loadState';

export const PRESENTATION_PERMISSIONS = 'accelerometer;gyroscope;autoplay;encrypted-media;picture-in-picture;';

/** A course's presentation video page in a 16:9 frame; open to every student, granted or not. */
export function CoursePresentationScreen() {
  const { cursoId = '' } = useParams();
  const courseId = Number(cursoId);
  const course = useQuery({ queryKey: courseKeys.presentation(courseId), queryFn: () => getCourse(courseId) });

  const state = loadState(course);
  if (state === 'loading') return <LoadingSpinner />;
  if (state === 'failed' || !course.data) return <Navigate to="/" replace />;

  return (
    <>
      <NavigationBar />
      <main className="px-4 pb-12 pt-[100px]">
        <h1 className="mb-6 text-center text-3xl font-bold text-gray-900 dark:text-white">{course.data.titulo}</h1>
        <div className="mx-auto w-3/4">
          <div className="relative h-0 w-full pb-[56.25%]">
            <iframe
              src={course.data.url || undefined}
              title={course.data.titulo}
              allow={PRESENTATION_PERMISSIONS}
              allowFullScreen
              className="absolute inset-0 h-full w-full border-0"
            />
          </div>
        </div>
      </main>
    </>
  );
}
