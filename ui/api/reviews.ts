import { authClient } from '../frame/session/clients';
import { idSegment } from './paths';

export interface Review {
  id: number;
  /** The author as the server names them. */
  user: string;
  content: string;
  /** 0.5 to 5 in steps of 0.5. */
  rating: number;
  allowed: boolean;
  /** Title and id of the reviewed course. */
  materia: string;
  materia_id: number;
}

export interface ReviewStatus {
  /** True when the signed-in user has already reviewed the course. */
  in_review?: unknown;
}

// "reviews" and "allowed_reviews" carry no course id: they always hold the
// last course asked for, and a screen for another course replaces them.
export const reviewKeys = {
  status: ['reviews'] as const,
  allowed: ['allowed_reviews'] as const,
  all: ['admin-reviews'] as const,
};

export async function addReview(courseId: number, content: string, rating: number): Promise<void> {
  // A plain object goes as JSON ("application/json"), members in this order.
  await authClient.post(`add/reviews/${idSegment(courseId)}/`, { content, rating });
}

export async function getReviewStatus(courseId: number): Promise<ReviewStatus> {
  const { data } = await authClient.get<ReviewStatus>(`get_reviews/${idSegment(courseId)}/`);
  return data;
}

export async function getAllowedReviews(courseId: number): Promise<Review[]> {
  const { data } = await authClient.get<Review[]>(`allowed/reviews/${idSegment(courseId)}/`);
  return data;
}

export async function getAllReviews(): Promise<Review[]> {
  const { data } = await authClient.get<Review[]>('/a/reviews/');
  return data;
}

/** Publishes an unpublished review and withdraws a published one: the same request either way. */
export async function allowReview(id: number, courseId: number): Promise<void> {
  await authClient.put(`allow/review/${idSegment(id)}/${idSegment(courseId)}/`);
}

export async function deleteReview(id: number): Promise<void> {
  await authClient.delete(`delete/review/${idSegment(id)}/`);
}

/** Whether a status says the review was given: any true-like `in_review`. */
export function hasReviewed(status: ReviewStatus | undefined): boolean {
  return Boolean(status?.in_review);
}
