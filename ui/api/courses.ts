import { config } from '../config';
import { authClient } from '../frame/session/clients';
import { idSegment, queryValue } from './paths';

export interface Course {
  id: number;
  titulo: string;
  autor: string;
  /** Hours of content, as the administrator typed it. */
  duracion: string | number;
  /** Address of the presentation video page; empty or missing: none. */
  url?: string | null;
  /** Picture path on the API server, beginning with "/". */
  image: string;
  /** Overall rating out of 5; null or 0: not rated yet. */
  rating: number | null;
  /** Only `id` is read; empty or missing keeps the course out of the catalogue. */
  episodios?: Array<Pick<Episode, 'id'>> | null;
  /** The episode at which an unreviewed student is asked for a review; 0: none. */
  crear_review_id: number;
}

/** The five document slots, paths on the API server; empty, null or missing: no document. */
export interface DocumentSlots {
  pdf?: string | null;
  pdf1?: string | null;
  pdf2?: string | null;
  pdf3?: string | null;
  pdf4?: string | null;
}

export interface Episode extends DocumentSlots {
  id: number;
  titulo: string;
  modulo: string;
  /** Address of the class video; its last path segment names the stream. */
  url: string;
}

export interface CourseSearchResult {
  cursos: Course[];
}

export interface EpisodeSearchResult {
  videos: Episode[];
}

// Keys without an id ("episodios", "search") are shared by every course on
// purpose: a course page opened for another course shows what the cache holds
// until its own request completes.
export const courseKeys = {
  catalogue: ['cursos'] as const,
  search: (term: string) => ['cursos', term] as const,
  course: (id: number) => ['curso', id] as const,
  presentation: (id: number) => ['materia', id] as const,
  episodes: ['episodios'] as const,
  episodeSearch: (term: string) => ['search', term] as const,
  /** The episode id as text, as the current-episode store holds it. */
  episode: (idText: string) => ['episodio', idText] as const,
  // The administrator screens' own keys over the same operations.
  adminCatalogue: ['materias'] as const,
  adminCourse: ['admin_cursos'] as const,
  adminEpisodes: ['videos'] as const,
  adminEpisodeSearch: (term: string) => ['videos', term] as const,
  adminEpisode: (id: number) => ['video', id] as const,
};

export async function getCourses(): Promise<Course[]> {
  const { data } = await authClient.get<Course[]>('/get/cursos/');
  return data;
}

export async function getCourse(id: number): Promise<Course> {
  const { data } = await authClient.get<Course>(`/get/solo/curso/${idSegment(id)}/`);
  return data;
}

export async function searchCourses(term: string): Promise<CourseSearchResult> {
  const { data } = await authClient.get<CourseSearchResult>(`/search/curso/?query=${queryValue(term)}`);
  return data;
}

export async function getEpisodes(courseId: number): Promise<Episode[]> {
  const { data } = await authClient.get<Episode[]>(`get/episodios/${idSegment(courseId)}/`);
  return data;
}

export async function getEpisode(id: number): Promise<Episode> {
  const { data } = await authClient.get<Episode>(`get/solo/episodio/${idSegment(id)}/`);
  return data;
}

export async function searchEpisodes(courseId: number, term: string): Promise<EpisodeSearchResult> {
  const { data } = await authClient.get<EpisodeSearchResult>(
    `/search/episodio/${idSegment(courseId)}/?query=${queryValue(term)}`,
  );
  return data;
}

/** Searches only for a term; an empty term is an empty result without a request. */
export function searchCoursesFor(term: string): Promise<CourseSearchResult> {
  return term === '' ? Promise.resolve({ cursos: [] }) : searchCourses(term);
}

/** Searches only for a term; an empty term is an empty result without a request. */
export function searchEpisodesFor(courseId: number, term: string): Promise<EpisodeSearchResult> {
  return term === '' ? Promise.resolve({ videos: [] }) : searchEpisodes(courseId, term);
}

/** Address of a file the server names by path (course pictures, class documents): origin and path joined as they are. */
export function fileAddress(path: string): string {
  return `${config.apiOrigin}${path}`;
}

// Course and episode writes, sent by the administration screens. The forms go
// as multipart bodies whose parts keep the order below; a file part is sent
// only when a file was chosen.

export interface CourseForm {
  titulo: string;
  autor: string;
  duracion: string;
  url: string;
  image?: File | null;
}

export function courseFormData(form: CourseForm): FormData {
  const body = new FormData();
  body.append('titulo', form.titulo ?? '');
  body.append('autor', form.autor ?? '');
  body.append('duracion', form.duracion ?? '');
  body.append('url', form.url ?? '');
  if (form.image) body.append('image', form.image, form.image.name);
  return body;
}

export async function addCourse(form: CourseForm): Promise<void> {
  await authClient.post('add/curso/', courseFormData(form));
}

export async function editCourse(id: number, form: CourseForm): Promise<void> {
  await authClient.put(`/edit/curso/${idSegment(id)}/`, courseFormData(form));
}

export async function deleteCourse(id: number): Promise<void> {
  await authClient.delete(`/delete/curso/${idSegment(id)}/`);
}

/** Reply of a course deactivation: `data` is the text of the success toast. */
export interface DeactivationReply {
  data?: unknown;
}

export async function deactivateCourse(id: number | string): Promise<DeactivationReply> {
  const { data } = await authClient.post<DeactivationReply>(`desactivar/curso/${idSegment(id)}/`);
  return data;
}

export async function deactivateAllCourses(): Promise<void> {
  await authClient.post('/deativate/all/cursos/');
}

/** Makes the episode the course's review gate; episode 0 removes the gate. */
export async function setReviewEpisode(courseId: number, episodeId: number): Promise<void> {
  await authClient.put(`/edit/create_review_id/${idSegment(courseId)}/${idSegment(episodeId)}/`);
}

/** The five document slots, in order ("PDF" to "PDF 5" on screen). */
export const PDF_SLOTS = ['pdf', 'pdf1', 'pdf2', 'pdf3', 'pdf4'] as const;
export type PdfSlot = (typeof PDF_SLOTS)[number];

export interface EpisodeForm {
  titulo: string;
  url: string;
  modulo: string;
  files: Partial<Record<PdfSlot, File | null>>;
}

export function episodeFormData(form: EpisodeForm): FormData {
  const body = new FormData();
  body.append('titulo', form.titulo ?? '');
  body.append('url', form.url ?? '');
  body.append('modulo', form.modulo ?? '');
  for (const slot of PDF_SLOTS) {
    const file = form.files[slot];
    if (file) body.append(slot, file, file.name);
  }
  return body;
}

export async function addEpisode(courseId: number, form: EpisodeForm): Promise<void> {
  await authClient.post(`add/episodio/${idSegment(courseId)}/`, episodeFormData(form));
}

export async function editEpisode(id: number, form: EpisodeForm): Promise<void> {
  await authClient.put(`edit/episodio/${idSegment(id)}/`, episodeFormData(form));
}

export async function deleteEpisode(id: number): Promise<void> {
  await authClient.delete(`delete/episodio/${idSegment(id)}/`);
}

/** Empties one document slot of an episode. */
export async function removeEpisodePdf(slot: PdfSlot, id: number): Promise<void> {
  await authClient.put(`eliminar_${slot}/${idSegment(id)}/`);
}
