import { lazy, Suspense, type ComponentType } from 'react';
import { LoadingSpinner } from '../frame/LoadingSpinner';

// The learning area's screens as the route table places them. The catalogue,
// the review list and the presentation page are light and load lazily only
// to keep the landing screen small; the course page (video player, documents
// viewer) and the review form (rating widget) bring heavy libraries that the
// catalogue must not pay for.
function lazyScreen(load: () => Promise<{ default: ComponentType }>) {
  const Screen = lazy(load);
  return function LazyScreen() {
    return (
      <Suspense fallback={<LoadingSpinner />}>
        <Screen />
      </Suspense>
    );
  };
}

export const HomeScreen = lazyScreen(() => import('./HomeScreen').then((m) => ({ default: m.HomeScreen })));
export const CoursePage = lazyScreen(() => import('./CoursePage').then((m) => ({ default: m.CoursePage })));
export const ReviewListScreen = lazyScreen(() =>
  import('./ReviewListScreen').then((m) => ({ default: m.ReviewListScreen })),
);
export const CreateReviewScreen = lazyScreen(() =>
  import('./CreateReviewScreen').then((m) => ({ default: m.CreateReviewScreen })),
);
export const CoursePresentationScreen = lazyScreen(() =>
  import('./CoursePresentationScreen').then((m) => ({ default: m.CoursePresentationScreen })),
);
