import { lazy, Suspense, type ComponentType } from 'react';
import { useParams } from 'react-router-dom';
import { LoadingSpinner } from '../frame/LoadingSpinner';

// The learning area's screens as the route table places them. The catalogue,
// the review list and the presentation page are light and load lazily only
// to keep the landing screen small; the course page (video player, documents
// viewer) and the review form (rating widget) bring heavy libraries that the
// catalogue must not pay for.
//
// A screen is made anew when its course changes in the address: several of
// its keys carry no course id, so a screen kept across the change would go
// on showing the previous course and never ask for the new one.
function lazyScreen(load: () => Promise<{ default: ComponentType }>, courseParam?: string) {
  const Screen = lazy(load);
  return function LazyScreen() {
    const params = useParams();
    return (
      <Suspense fallback={<LoadingSpinner />}>
        <Screen key={courseParam ? params[courseParam] : undefined} />
      </Suspense>
    );
  };
}

export const HomeScreen = lazyScreen(() => import('./HomeScreen').then((m) => ({ default: m.HomeScreen })));
export const CoursePage = lazyScreen(
  () => import('./CoursePage').then((m) => ({ default: m.CoursePage })),
  'cursoId',
);
export const ReviewListScreen = lazyScreen(
  () => import('./ReviewListScreen').then((m) => ({ default: m.ReviewListScreen })),
  'id',
);
export const CreateReviewScreen = lazyScreen(
  () => import('./CreateReviewScreen').then((m) => ({ default: m.CreateReviewScreen })),
  'id',
);
export const CoursePresentationScreen = lazyScreen(
  () => import('./CoursePresentationScreen').then((m) => ({ default: m.CoursePresentationScreen })),
  'cursoId',
);
