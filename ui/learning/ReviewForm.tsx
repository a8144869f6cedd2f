import { useState, type FormEvent } from 'react';
import toast from 'react-hot-toast';
import { useWrite } from '../frame/useWrite';
import { addReview, reviewKeys } from '../api/reviews';
import { acceptedReviewText, REVIEW_MAX_LENGTH } from './reviewText';
import { StarRatingInput } from './StarRatingInput';

export const REVIEW_SENT_TEXT = 'Reseña creada, ¡gracias!';
export const RATING_MISSING_TEXT = 'Debes poner un rating del 1 al 5';

interface ReviewFormProps {
  heading: string;
  courseId: number;
  /** The error toast of a failed request (worded apart by each place the form stands). */
  failureText: string;
  /** What follows a review that was recorded, after the status was invalidated and thanked for. */
  afterSent?: () => void;
}

/** Text of at most 280 characters and a half-star rating, sent as a review of the course. */
export function ReviewForm({ heading, courseId, failureText, afterSent }: ReviewFormProps) {
  const [text, setText] = useState('');
  const [rating, setRating] = useState(0);
  const send = useWrite<{ text: string; rating: number }>({
    run: (review) => addReview(courseId, review.text, review.rating),
    invalidates: [reviewKeys.status],
    success: REVIEW_SENT_TEXT,
    error: failureText,
    then: afterSent,
  });

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (rating === 0) {
      toast.error(RATING_MISSING_TEXT);
      return;
    }
    send.mutate({ text, rating });
  };
  const incomplete = rating === 0 || text === '';
  return (
    <form onSubmit={submit} className="space-y-4 rounded-lg bg-white p-6 shadow dark:bg-gray-800">
      <h2 className="text-xl font-bold text-gray-900 dark:text-white">{heading}</h2>
      <textarea
        required
        rows={5}
        placeholder="Escribe aqui!"
        value={text}
        onChange={(e) => setText((previous) => acceptedReviewText(previous, e.target.value))}
        className="block w-full rounded-lg border border-gray-300 bg-gray-50 p-2.5 text-sm text-gray-900 focus:border-primary-500 focus:ring-primary-500 dark:border-gray-600 dark:bg-gray-700 dark:text-white dark:placeholder-gray-400"
      />
      <div className="flex justify-center">
        <StarRatingInput value={rating} onChange={setRating} />
      </div>
      <p className="text-sm text-gray-600 dark:text-gray-300">
        Caracteres restantes: {REVIEW_MAX_LENGTH - text.length} / {REVIEW_MAX_LENGTH}
      </p>
      <button
        type="submit"
        disabled={incomplete || send.isLoading}
        className="w-full rounded-lg bg-brand px-5 py-2.5 text-center text-sm font-medium text-white hover:bg-brand-light disabled:cursor-not-allowed disabled:opacity-50"
      >
        Crear reseña
      </button>
    </form>
  );
}
