import type { Course } from '../api/courses';
import type { ReviewStatus } from '../api/reviews';

/**
 * The review prompt takes the player's place when the current episode is the
 * course's gate and the status says, exactly, that no review was given. A
 * missing course or status (loading or failed) never closes the way.
 */
export function reviewGateHolds(
  course: Pick<Course, 'crear_review_id'> | undefined,
  status: ReviewStatus | undefined,
  currentEpisode: string,
): boolean {
  if (!course || !status) return false;
  if (course.crear_review_id === 0) return false;
  return course.crear_review_id === Number(currentEpisode) && status.in_review === false;
}
