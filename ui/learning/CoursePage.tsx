import { lazy, Suspense, useEffect, useLayoutEffect, useState } from 'react';
import { Navigate, useParams } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { NavigationBar } from '../frame/navigation/NavigationBar';
import { useEpisodeSearchStore } from '../frame/navigation/searchStores';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { courseKeys, getCourse, getEpisodes, searchEpisodesFor } from '../api/courses';
import { getReviewStatus, reviewKeys } from '../api/reviews';
import { useCurrentEpisodeStore } from './currentEpisodeStore';
import { reviewGateHolds } from './reviewGate';
import { loadState } from './loadState';
import { EpisodeList } from './EpisodeList';
import { HomeLink } from './HomeLink';
import { VideoPlayer, preloadStreamPlayer } from './VideoPlayer';

// The review form brings the rating widget's library: loaded only at the gate.
const ReviewPrompt = lazy(() => import('./ReviewPrompt').then((m) => ({ default: m.ReviewPrompt })));

/** A course's classes: the list, and the current one in the player (or the review prompt at the gate). */
export function CoursePage() {
  const { id = '', cursoId = '' } = useParams();
  const courseId = Number(cursoId);
  const inicial = useCurrentEpisodeStore((s) => s.inicial);
  const setId = useCurrentEpisodeStore((s) => s.setId);
  const term = useEpisodeSearchStore((s) => s.searchTerm);

  // The address's episode becomes current before anything below reads the store.
  const [started, setStarted] = useState(false);
  useLayoutEffect(() => {
    setId(id);
    setStarted(true);
  }, [id, setId]);
  // The player's libraries load while the lists do.
  useEffect(preloadStreamPlayer, []);

  const episodes = useQuery({ queryKey: courseKeys.episodes, queryFn: () => getEpisodes(courseId) });
  const status = useQuery({ queryKey: reviewKeys.status, queryFn: () => getReviewStatus(courseId) });
  const course = useQuery({ queryKey: courseKeys.course(courseId), queryFn: () => getCourse(courseId) });
  const search = useQuery({
    queryKey: courseKeys.episodeSearch(term),
    queryFn: () => searchEpisodesFor(courseId, term),
  });

  const listState = loadState(episodes);
  if (!started || listState === 'loading' || loadState(status) === 'loading') return <LoadingSpinner />;
  if (listState === 'failed' || !episodes.data) return <Navigate to="/" replace />;

  // A course or status that did not load leaves the gate open.
  const gate = reviewGateHolds(course.data, status.data, inicial);
  const hits = search.data?.videos ?? [];
  const showHits = !search.isError && hits.length > 0;
  return (
    <>
      <NavigationBar />
      <main className="mx-4 grid grid-cols-3 gap-x-6 gap-y-4 pb-10 pt-[100px] md:mx-10">
        <div className="col-span-2">
          <HomeLink />
        </div>
        <section className="col-span-2 row-start-2 min-w-0">
          {gate && course.data ? (
            <Suspense fallback={<LoadingSpinner />}>
              <ReviewPrompt course={course.data} courseId={courseId} />
            </Suspense>
          ) : (
            <VideoPlayer />
          )}
        </section>
        <aside className="col-start-3 row-start-2 min-w-0">
          <EpisodeList episodes={showHits ? hits : episodes.data} hits={showHits} />
        </aside>
      </main>
    </>
  );
}
