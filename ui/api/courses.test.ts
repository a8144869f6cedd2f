import { afterEach, beforeEach, expect, test } from 'vitest';
import { authClient, publicClient } from '../frame/session/clients';
import { useSessionStore } from '../frame/session/sessionStore';
import { fakeServer, type Recorded } from '../testing/fakeServer';
import { tokenExpiringIn } from '../testing/tokens';
import * as courses from './courses';
import * as reviews from './reviews';

const ORIGIN = 'http://127.0.0.1:8000';
// Every request is answered; only what was sent matters here.
const answerAll = new Proxy({}, { get: () => () => ({ status: 200, body: {} }) });
let server: ReturnType<typeof fakeServer>;
let requests: Recorded[];

beforeEach(() => {
  useSessionStore.getState().setToken(tokenExpiringIn(3600), 'r');
  server = fakeServer([publicClient, authClient], answerAll);
  requests = server.requests;
});
afterEach(() => {
  server.restore();
  useSessionStore.getState().logout();
});

test.each<[string, () => Promise<unknown>, string, string, unknown]>([
  ['getCourses', () => courses.getCourses(), 'GET', '/get/cursos/', undefined],
  ['getCourse', () => courses.getCourse(7), 'GET', '/get/solo/curso/7/', undefined],
  ['searchCourses', () => courses.searchCourses('a&b #c d'), 'GET', '/search/curso/?query=a%26b%20%23c%20d', undefined],
  ['getEpisodes', () => courses.getEpisodes(7), 'GET', '/get/episodios/7/', undefined],
  ['getEpisode', () => courses.getEpisode(12), 'GET', '/get/solo/episodio/12/', undefined],
  ['searchEpisodes', () => courses.searchEpisodes(7, 'x&y=z'), 'GET', '/search/episodio/7/?query=x%26y%3Dz', undefined],
  ['addReview', () => reviews.addReview(7, ' hola ', 3.5), 'POST', '/add/reviews/7/', { content: ' hola ', rating: 3.5 }],
  ['getReviewStatus', () => reviews.getReviewStatus(7), 'GET', '/get_reviews/7/', undefined],
  ['getAllowedReviews', () => reviews.getAllowedReviews(7), 'GET', '/allowed/reviews/7/', undefined],
  ['getAllReviews', () => reviews.getAllReviews(), 'GET', '/a/reviews/', undefined],
  ['allowReview', () => reviews.allowReview(3, 7), 'PUT', '/allow/review/3/7/', undefined],
  ['deleteReview', () => reviews.deleteReview(3), 'DELETE', '/delete/review/3/', undefined],
])('%s sends %s %s', async (_name, call, method, path, body) => {
  await call();
  expect(requests).toHaveLength(1);
  expect(requests[0]).toMatchObject({ method, url: `${ORIGIN}${path}` });
  expect(requests[0].body).toEqual(body);
  if (body) expect(Object.keys(body as object)).toEqual(['content', 'rating']);
});

test('an empty search term answers empty without a request', async () => {
  expect(await courses.searchCoursesFor('')).toEqual({ cursos: [] });
  expect(await courses.searchEpisodesFor(7, '')).toEqual({ videos: [] });
  expect(requests).toHaveLength(0);
});
