import { Suspense, lazy, type ComponentType } from 'react';
import { LoadingSpinner } from '../frame/LoadingSpinner';

type Screens = typeof import('./screens');

// One dynamic import for all screens: one chunk, fetched once.
const loadScreens = () => import('./screens');

function lazyScreen(name: keyof Screens): ComponentType {
  const Screen = lazy(() => loadScreens().then((screens) => ({ default: screens[name] as ComponentType })));
  return function AdminScreen() {
    return (
      <Suspense fallback={<LoadingSpinner />}>
        <Screen />
      </Suspense>
    );
  };
}

export const UserAdminScreen = lazyScreen('UserAdminScreen');
export const ActivityLogScreen = lazyScreen('ActivityLogScreen');
export const PolicyAdminScreen = lazyScreen('PolicyAdminScreen');
export const PolicyCreateForm = lazyScreen('PolicyCreateForm');
export const PolicyEditForm = lazyScreen('PolicyEditForm');
export const PolicyItemCreateForm = lazyScreen('PolicyItemCreateForm');
export const PolicyItemEditForm = lazyScreen('PolicyItemEditForm');
export const CourseAdminScreen = lazyScreen('CourseAdminScreen');
export const CourseCreateForm = lazyScreen('CourseCreateForm');
export const EpisodeAdminScreen = lazyScreen('EpisodeAdminScreen');
export const EpisodeCreateForm = lazyScreen('EpisodeCreateForm');
export const ReviewModerationScreen = lazyScreen('ReviewModerationScreen');
