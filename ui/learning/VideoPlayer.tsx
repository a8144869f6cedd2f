import { lazy, Suspense, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { config } from '../config';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { courseKeys, getEpisode } from '../api/courses';
import { useCurrentEpisodeStore } from './currentEpisodeStore';
import { loadState } from './loadState';
import { streamAddress } from './stream';
import { ClassHeader } from './ClassHeader';
import { DocumentsViewer } from './DocumentsViewer';

// hls.js and Plyr load with the first class shown, never with the catalogue.
const loadStreamPlayer = () => import('./StreamPlayer');
const StreamPlayer = lazy(() => loadStreamPlayer().then((m) => ({ default: m.StreamPlayer })));

/** Starts fetching the player's libraries ahead of the first class. */
export function preloadStreamPlayer(): void {
  void loadStreamPlayer();
}

/** The current episode: its header, its documents on demand, and its video. */
export function VideoPlayer() {
  const inicial = useCurrentEpisodeStore((s) => s.inicial);
  const episode = useQuery({ queryKey: courseKeys.episode(inicial), queryFn: () => getEpisode(Number(inicial)) });
  const [documentsOpen, setDocumentsOpen] = useState(false);

  const state = loadState(episode);
  if (state === 'loading') return <LoadingSpinner />;
  if (state === 'failed' || !episode.data) return <p className="text-gray-900 dark:text-white">Error page</p>;

  const record = episode.data;
  return (
    <div>
      {documentsOpen ? <DocumentsViewer record={record} close={() => setDocumentsOpen(false)} /> : null}
      <ClassHeader
        titulo={record.titulo}
        modulo={record.modulo}
        onOpenPdf={record.pdf ? () => setDocumentsOpen(true) : undefined}
      />
      <Suspense fallback={<div className="aspect-video w-full rounded-lg bg-black" />}>
        <StreamPlayer address={streamAddress(config.videoCdnBase, record.url)} />
      </Suspense>
    </div>
  );
}
