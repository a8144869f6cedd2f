import type { Episode } from '../api/courses';
import { useCurrentEpisodeStore } from './currentEpisodeStore';

/** The course's classes; the current one is highlighted and a click makes another current. */
export function EpisodeList({ episodes, hits }: { episodes: Episode[]; hits: boolean }) {
  const inicial = useCurrentEpisodeStore((s) => s.inicial);
  const setId = useCurrentEpisodeStore((s) => s.setId);
  const height = hits ? 'h-[400px] xl:h-[430px] 2xl:h-[682px]' : 'h-[400px] xl:h-[468px] 2xl:h-[682px]';
  return (
    <ul className={`${height} space-y-2 overflow-y-auto pr-1`} aria-label="Episodios">
      {episodes.map((episode) => {
        const current = String(episode.id) === inicial;
        return (
          <li key={episode.id}>
            <button
              type="button"
              onClick={() => setId(String(episode.id))}
              aria-current={current ? 'true' : undefined}
              className={`w-full rounded-lg px-4 py-3 text-left font-bold text-white ${
                current ? 'bg-brand-light' : 'bg-brand hover:bg-brand-light'
              }`}
            >
              {episode.titulo}
            </button>
          </li>
        );
      })}
    </ul>
  );
}
