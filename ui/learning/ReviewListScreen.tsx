import { Fragment } from 'react';
import { useParams } from 'react-router-dom';
import { useQuery } from '@tanstack/react-query';
import { NavigationBar } from '../frame/navigation/NavigationBar';
import { LoadingSpinner } from '../frame/LoadingSpinner';
import { courseKeys, getCourse } from '../api/courses';
import { getAllowedReviews, reviewKeys, type Review } from '../api/reviews';
import { ErrorView } from './ErrorView';
import { HomeLink } from './HomeLink';
import { loadState } from './loadState';
import { reviewLines } from './reviewText';
import { StarRatingDisplay } from './StarRatingDisplay';

function ReviewBox({ review }: { review: Review }) {
  return (
    <article className="space-y-2 rounded-lg bg-white p-6 shadow dark:bg-gray-800">
      <h2 className="text-xl text-gray-900 dark:text-white">{review.user}</h2>
      <p className="break-words text-gray-700 dark:text-gray-300">
        {reviewLines(review.content).map((line, i) => (
          <Fragment key={i}>
            {i > 0 ? <br /> : null}
            {line}
          </Fragment>
        ))}
      </p>
      <StarRatingDisplay value={review.rating} />
    </article>
  );
}

/** The published reviews of a course. */
export function ReviewListScreen() {
  const { id = '' } = useParams();
  const courseId = Number(id);
  const course = useQuery({ queryKey: courseKeys.course(courseId), queryFn: () => getCourse(courseId) });
  const reviews = useQuery({ queryKey: reviewKeys.allowed, queryFn: () => getAllowedReviews(courseId) });

  const states = [loadState(course), loadState(reviews)];
  if (states.includes('loading')) return <LoadingSpinner />;
  if (states.includes('failed') || !course.data || !reviews.data) return <ErrorView />;

  return (
    <>
      <NavigationBar />
      <main className="mx-auto max-w-[1200px] space-y-6 px-4 pb-12 pt-[100px]">
        <HomeLink />
        <h1 className="text-3xl font-bold text-gray-900 dark:text-white">Reseñas de {course.data.titulo}</h1>
        {reviews.data.length === 0 ? (
          <p className="text-gray-700 dark:text-gray-300">Por el momento, no tenemos ninguna reseña disponible.</p>
        ) : (
          reviews.data.map((review, i) => <ReviewBox key={review.id ?? i} review={review} />)
        )}
      </main>
    </>
  );
}
