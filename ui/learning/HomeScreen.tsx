import { Navigate } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { NavigationBar } from '../frame/navigation/NavigationBar';
import { useCourseSearchStore } from '../frame/navigation/searchStores';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { currentAccessToken } from '../frame/session/sessionStore';
import { tryDecodeToken } from '../frame/session/token';
import { courseKeys, getCourses, searchCoursesFor } from '../api/courses';
import { getUser, userKeys } from '../api/users';
import { coursesToShow, isOpenFor, LOCKED_TEXT } from './catalogue';
import { CourseCard } from './CourseCard';
import { ErrorView } from './ErrorView';
import { loadState } from './loadState';

/** The catalogue a signed-in student lands on, narrowed by the "Buscar curso" box. */
export function HomeScreen() {
  const claims = tryDecodeToken(currentAccessToken());
  const userId = claims?.user_id;
  const term = useCourseSearchStore((s) => s.searchTerm);
  const catalogue = useQuery({ queryKey: courseKeys.catalogue, queryFn: getCourses });
  // The own record sits under the bare "user" key; only `mat` is read.
  const user = useQuery({
    queryKey: userKeys.accounts,
    queryFn: () => getUser(userId as number),
    enabled: typeof userId === 'number',
  });
  const search = useQuery({ queryKey: courseKeys.search(term), queryFn: () => searchCoursesFor(term) });

  if (!claims) return <Navigate to="/login" replace />;
  if (typeof userId !== 'number') return <ErrorView />;
  const states = [loadState(catalogue), loadState(user)];
  if (states.includes('loading')) return <LoadingSpinner />;
  if (states.includes('failed') || !catalogue.data || !user.data) return <ErrorView />;

  const { courses, fromSearch } = coursesToShow(catalogue.data, search.data);
  const lockedText = fromSearch ? LOCKED_TEXT.search : LOCKED_TEXT.catalogue;
  return (
    <>
      <NavigationBar />
      <main className="flex flex-col gap-8 px-4 pb-12 pt-[100px]">
        {courses.map((course) => (
          <CourseCard
            key={course.id}
            course={course}
            open={isOpenFor(user.data.mat, course.id)}
            lockedText={lockedText}
          />
        ))}
      </main>
    </>
  );
}
